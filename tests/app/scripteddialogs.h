// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the main window's questions and dialogs in place of the user, and
// records every message shown.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

#include "app/userdialogs.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

// One recorded call. Kind is the key that Texts filters on, so its spelling must match exactly;
// Caption is filled in here for the calls that receive none.
struct TShownMessage {
    QString Kind;  // "Confirm", "Ask", "Information", "Error", "Warning", "Report"
    QString Caption;
    QString Text;
};

// Installs itself as the program's dialogs for as long as it lives. Destruction sets the pointer
// to null rather than back to an earlier object, so two instances must not overlap. Unless a test
// sets answers, questions get false and dialogs count as cancelled.
class TScriptedDialogs : public TUserDialogs {
public:
    TScriptedDialogs() { SetUserDialogs(this); }
    ~TScriptedDialogs() override { SetUserDialogs(nullptr); }

    bool Confirm(QWidget*, const QString& Text) override {
        Messages.push_back({"Confirm", "Confirmation", Text});
        return ConfirmAnswer;
    }
    bool Ask(QWidget*, const QString& Caption, const QString& Text) override {
        Messages.push_back({"Ask", Caption, Text});
        return AskAnswer;
    }
    void Information(QWidget*, const QString& Text) override {
        Messages.push_back({"Information", "Information", Text});
    }
    void Error(QWidget*, const QString& Text) override {
        Messages.push_back({"Error", "Erreur", Text});
    }
    void Warning(QWidget*, const QString& Text) override {
        Messages.push_back({"Warning", "Avertissement", Text});
    }
    void ReportError(QWidget*, const QString& Text) override {
        Messages.push_back({"Report", "", Text});
    }
    // Gives the same OpenAnswer on each call, whereas SaveFileName uses up a queue. Both add to
    // DialogTitles and DialogContexts, whose entries therefore match by index.
    QString OpenFileName(QWidget*, const QString& Title, int HelpContext) override {
        DialogTitles << Title;
        DialogContexts.push_back(HelpContext);
        return OpenAnswer;
    }
    QString SaveFileName(QWidget*, const QString& Title, int HelpContext, const QString&) override {
        DialogTitles << Title;
        DialogContexts.push_back(HelpContext);
        // Once the queued names are used up, a null QString is returned; calling front on an empty
        // deque would be undefined.
        if (SaveAnswers.empty()) {
            return {};
        }
        QString Name = SaveAnswers.front();
        SaveAnswers.pop_front();
        return Name;
    }
    bool PrintSetup(QWidget*, QPrinter& Printer) override {
        ++PrintDialogs;
        // An empty std::function throws when called, so it is tested first and an unset
        // PrintAnswer means false.
        return PrintAnswer ? PrintAnswer(Printer) : false;
    }
    bool PrinterInstalled() override { return HasPrinter; }
    // The dialog is not executed here, which would block the test; ModalAnswer receives it, may
    // inspect or operate it, and supplies the result code.
    int ExecModal(QDialog& Dialog) override {
        ++ModalDialogs;
        return ModalAnswer ? ModalAnswer(Dialog) : QDialog::Rejected;
    }
    void Help(QWidget*, int Context) override { HelpContexts.push_back(Context); }
    void HelpOnHelp(QWidget*) override { HelpContexts.push_back(-1); }
    void Beep() override { ++Beeps; }

    // The messages of one kind, in order.
    QStringList Texts(const QString& Kind) const {
        // Returns a copy, so later messages do not appear in it; an unknown Kind gives an empty
        // list.
        QStringList Result;
        for (const TShownMessage& Message : Messages) {
            if (Message.Kind == Kind) {
                Result << Message.Text;
            }
        }
        return Result;
    }

    std::vector<TShownMessage> Messages;
    bool ConfirmAnswer = false;
    bool AskAnswer = false;
    QString OpenAnswer;
    // Taken from the front, one per SaveFileName call, so a test can answer a second request
    // differently from the first.
    std::deque<QString> SaveAnswers;
    QStringList DialogTitles;
    std::vector<int> DialogContexts;
    std::function<bool(QPrinter&)> PrintAnswer;
    bool HasPrinter = true;
    int PrintDialogs = 0;
    std::function<int(QDialog&)> ModalAnswer;
    int ModalDialogs = 0;
    int Beeps = 0;
    std::vector<int> HelpContexts;  // -1 for the help on help
};
