// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/aboutbox.h"

namespace {

// Builds a fresh TAboutBox in each test and checks its fixed size, texts, fit, closing and
// position. Child widgets are found by object name, so renaming one in the dialog breaks these
// tests. Tests that depend on the final geometry or on a click show the box and wait until it is
// exposed.
TEST(AboutBox, FixedCaptionedDialogWithoutTitleBarButtons) {
    TAboutBox Box;
    EXPECT_EQ(Box.windowTitle(), "A propos");
    EXPECT_EQ(Box.size(), QSize(244, 184));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(Box.minimumSize(), Box.maximumSize());
    const Qt::WindowFlags Flags = Box.windowFlags();
    EXPECT_FALSE(Flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(Flags & Qt::WindowMinMaxButtonsHint);
    EXPECT_FALSE(Flags & Qt::WindowContextHelpButtonHint);
}

TEST(AboutBox, ShowsNameAndVersionOnTheNavyPanel) {
    TAboutBox Box;
    auto* Name = Box.findChild<QLabel*>("ProductName");
    auto* Version = Box.findChild<QLabel*>("Version");
    ASSERT_NE(Name, nullptr);
    ASSERT_NE(Version, nullptr);
    EXPECT_EQ(Name->text(), "KVT~50");
    EXPECT_EQ(Name->font().pixelSize(), 48);
    EXPECT_TRUE(Name->font().bold());
    EXPECT_EQ(Version->text(), "Version 2.0");
    EXPECT_EQ(Version->font().pixelSize(), 11);
    EXPECT_EQ(Name->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST(AboutBox, EveryTextFitsItsPanel) {
    TAboutBox Box;
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    auto* Panel = Box.findChild<QWidget*>("Panel");
    ASSERT_NE(Panel, nullptr);
    EXPECT_TRUE(Box.rect().contains(Panel->geometry()));
    for (QLabel* Label : Panel->findChildren<QLabel*>()) {
        // Measures the text in the label's own font, line breaks included, so text that would be
        // cut off fails even though the label itself lies inside the panel.
        const QSize Needed = QFontMetrics(Label->font()).size(0, Label->text());
        EXPECT_LE(Needed.width(), Label->width()) << Label->text().toStdString();
        EXPECT_LE(Needed.height(), Label->height()) << Label->text().toStdString();
        EXPECT_TRUE(Panel->rect().contains(Label->geometry())) << Label->text().toStdString();
    }
}

TEST(AboutBox, OKClosesIt) {
    TAboutBox Box;
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    auto* OK = Box.findChild<QPushButton*>("OKBtn");
    ASSERT_NE(OK, nullptr);
    EXPECT_TRUE(Box.rect().contains(OK->geometry()));
    QTest::mouseClick(OK, Qt::LeftButton);
    EXPECT_FALSE(Box.isVisible());
    // Tells acceptance apart from a mere close, which would also hide the box but leave Rejected.
    EXPECT_EQ(Box.result(), QDialog::Accepted);
}

TEST(AboutBox, OpensCentredOnTheScreen) {
    TAboutBox Box;
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    const QPoint Centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint Difference = Box.frameGeometry().center() - Centre;
    // Adds the horizontal and vertical offsets, leaving room for integer rounding: one pixel off
    // in both directions gives 2 and passes, three in one direction fails.
    EXPECT_LE(Difference.manhattanLength(), 2);
}

}  // namespace
