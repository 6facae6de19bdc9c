// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/errorreport.h"

#include "app/userdialogs.h"
#include "run/errormessage.h"

// Turns an exception into a text and shows it through the user dialogs, either around a single
// command or, as a last net, around the delivery of every event.
QString ErrorText(const std::exception_ptr& Error) {
    return QString::fromStdString(ErrorMessage(Error));
}

void ReportCurrentException(QWidget* Parent) {
    const QString Text = ErrorText(std::current_exception());
    // Showing the report must never raise again out of a handler.
    try {
        UserDialogs().ReportError(Parent, Text);
    } catch (...) {
    }
}

void RunCommand(QWidget* Parent, const std::function<void()>& Command) {
    try {
        Command();
    } catch (...) {
        ReportCurrentException(Parent);
    }
}

TKvtApplication::TKvtApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TKvtApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ReportCurrentException(activeWindow());
        // The event counts as not handled, and the event loop goes on instead of the exception
        // unwinding through the toolkit.
        return false;
    }
}
