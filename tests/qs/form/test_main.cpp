// Widget tests need an application object before the first widget.
#include <gtest/gtest.h>

#include <QApplication>

#include "amv.h"

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    AmvInit();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
