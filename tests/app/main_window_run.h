// SPDX-License-Identifier: GPL-3.0-or-later
// A run started from the main window as a user starts it, for the tests of
// the factorisation commands: a poll that runs whenever the engine's window
// lets messages through clicks OK in its ready and end states, and Abort
// once the run is under way when asked. With the fixture and the report's
// lines that these tests share.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/editorpane.h"
#include "app/mainform.h"
#include "uikit/engineform.h"

// What the poll saw: the engine's window, and the main window disabled
// whenever that window was shown.
struct TMainWindowRun {
    bool SawWindow = false;
    bool MainDisabled = true;
};

// Sets N to Decimal, then calls Start (a key or a menu item) and returns
// once the run it starts is over.
inline TMainWindowRun RunFromMainWindow(TMainForm& Main, TEngineForm& Window, const char* Decimal,
                                        const std::function<void()>& Start, bool Abort = false) {
    NumFromStr(Decimal, Main.NValue());
    Main.UpdateCommands();
    TMainWindowRun Seen;
    QTimer Poll;
    Poll.setInterval(1);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        if (!Window.isVisible()) {
            return;
        }
        Seen.SawWindow = true;
        Seen.MainDisabled = Seen.MainDisabled && !Main.isEnabled();
        if (Window.OKBtn->isVisible() && !Window.OKClicked()) {
            QTest::mouseClick(Window.OKBtn, Qt::LeftButton);
        } else if (Abort && !Window.OKBtn->isVisible() && Window.CancelBtn->text() == "Abandon") {
            QTest::mouseClick(Window.CancelBtn, Qt::LeftButton);
        }
    });
    Poll.start();
    Start();
    Poll.stop();
    return Seen;
}

// The report's frame line and the head of its duration line.
inline const QString ReportSeparator = QStringLiteral(" ") + QString(75, QLatin1Char('='));
inline const QString DurationPrefix = QStringLiteral(" Durée de la factorisation : ");

// Lines with the duration replaced by a mark, once its form has been
// checked.
inline QStringList MaskDuration(QStringList Lines) {
    static const QRegularExpression Duration(QStringLiteral("^(\\d+ s|\\d+ mn \\d\\d s)$"));
    for (QString& Line : Lines) {
        if (Line.startsWith(DurationPrefix)) {
            EXPECT_TRUE(Duration.match(Line.mid(DurationPrefix.size())).hasMatch())
                << Line.toStdString();
            Line = DurationPrefix + QStringLiteral("<durée>");
        }
    }
    return Lines;
}

// The report of a method that splits N into P and Q (its title in the
// heading), for the 25-digit semiprime 1 000 000 000 039 x 7 000 000 000 129,
// with the duration masked.
inline QStringList SemiprimeReport(const QString& Method) {
    return {
        QString(),
        ReportSeparator,
        QStringLiteral(" FACTORISATION (") + Method + QStringLiteral(")"),
        QString(),
        QStringLiteral(" N = 7 000 000 000 402 000 000 005 031"),
        QStringLiteral(" 25 chiffres - Composé"),
        QString(),
        QStringLiteral(" N = P x Q"),
        QStringLiteral(" ~~~~~~~~~"),
        QStringLiteral(" P = 1 000 000 000 039"),
        QStringLiteral(" 13 chiffres - Probablement premier (fpp-20)"),
        QString(),
        QStringLiteral(" Q = 7 000 000 000 129"),
        QStringLiteral(" 13 chiffres - Probablement premier (fpp-20)"),
        QString(),
        DurationPrefix + QStringLiteral("<durée>"),
        ReportSeparator,
    };
}

// A fixture for the tests of a factorisation command: the main window on
// the screen with the editor's focus, as at start-up, and what the runs
// started from it saw. A test's fixture gives the main window its engine's
// window, then calls this SetUp.
class TMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.activateWindow();
        Form.Memo()->setFocus();
    }

    // RunFromMainWindow; records whether this run showed Window, and
    // whether, in every run so far, the main window was disabled while it
    // showed.
    void RunCommand(TEngineForm& Window, const char* Decimal, const std::function<void()>& Start,
                    bool Abort = false) {
        const TMainWindowRun Seen = RunFromMainWindow(Form, Window, Decimal, Start, Abort);
        SawWindow = Seen.SawWindow;
        MainDisabled = MainDisabled && Seen.MainDisabled;
    }

    TMainForm Form;
    bool SawWindow = false;
    bool MainDisabled = true;
};
