// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest main of the widget tests: one application object for the whole
// program, drawn offscreen unless a platform is named (CTest also runs the
// programs without a display to list their tests), and the arithmetic
// library started as the program starts it. The windows keep their sizes
// in the user's configuration folder: each test program has one of its
// own, empty at its start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "arith/amv.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QTemporaryDir Config;
    qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
    QApplication App(argc, argv);
    AmvInit();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
