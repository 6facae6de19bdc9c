// SPDX-License-Identifier: GPL-3.0-or-later
// The standard error report: an error that leaves a command is shown in a
// message box with its text and an OK button, and the program goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// The text shown for an error: the program's own message for its errors,
// "Mémoire insuffisante." for lack of memory.
QString ErrorText(const std::exception_ptr& Error);

// Shows the error being handled (call it inside a catch block).
void ReportCurrentException(QWidget* Parent);

// Runs Command; an error that leaves it goes to the standard error report.
void RunCommand(QWidget* Parent, const std::function<void()>& Command);

// The application object, with the standard error report as the backstop
// for an error that leaves any event handler.
class TKvtApplication : public QApplication {
public:
    TKvtApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
