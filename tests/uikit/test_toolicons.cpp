// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <set>

#include "tests/test_names.h"
#include "uikit/appicon.h"
#include "uikit/toolicons.h"

namespace {

// Renders the icons from ToolIcon and ApplicationIcon to pixels and checks properties of the
// pictures rather than comparing them with stored images. The name list feeds both the
// parameterised tests and the uniqueness test, so a name added here goes through all of them. Tool
// icons are drawn at 20 by 20 through one helper, which makes their pictures comparable.
const char* const Names[] = {"exit", "clearmemo", "savememo", "copyn", "rand",
                             "rho",  "qs",        "usekvt",   "index"};

// QImage equality also compares formats, so without the conversion two pictures could differ by
// format alone.
QImage Picture(const QIcon& Icon, QIcon::Mode Mode) {
    return Icon.pixmap(20, 20, Mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Only alpha counts, so an opaque black pixel is ink. A null image has no rows and gives false.
bool HasInk(const QImage& Image) {
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            if (qAlpha(Image.pixel(X, Y)) != 0) {
                return true;
            }
        }
    }
    return false;
}

class ToolIconTest : public testing::TestWithParam<const char*> {};

TEST_P(ToolIconTest, HasANormalAndADistinctDisabledPicture) {
    const QIcon Icon = ToolIcon(GetParam());
    ASSERT_FALSE(Icon.isNull());
    const QImage Normal = Picture(Icon, QIcon::Normal);
    const QImage Disabled = Picture(Icon, QIcon::Disabled);
    EXPECT_EQ(Normal.size(), QSize(20, 20));
    EXPECT_TRUE(HasInk(Normal));
    EXPECT_TRUE(HasInk(Disabled));
    EXPECT_NE(Normal, Disabled);
}

TEST_P(ToolIconTest, DisabledPictureIsGrey) {
    const QImage Disabled = Picture(ToolIcon(GetParam()), QIcon::Disabled);
    for (int Y = 0; Y < Disabled.height(); ++Y) {
        for (int X = 0; X < Disabled.width(); ++X) {
            const QRgb Pixel = Disabled.pixel(X, Y);
            // Partly transparent pixels are left out; only fully opaque ones must have equal
            // channels.
            if (qAlpha(Pixel) == 255) {
                EXPECT_TRUE(qRed(Pixel) == qGreen(Pixel) && qGreen(Pixel) == qBlue(Pixel))
                    << "colour at " << X << "," << Y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, ToolIconTest, testing::ValuesIn(Names), NameBy(std::identity()));

TEST(ToolIcons, EveryButtonHasItsOwnPicture) {
    std::set<QByteArray> Seen;
    for (const char* Name : Names) {
        const QImage Image = Picture(ToolIcon(Name), QIcon::Normal);
        // At 4 bytes a pixel a row takes 80 bytes with no padding, so the 1600 bytes are all
        // picture and equal arrays mean equal pictures.
        const QByteArray Bytes(reinterpret_cast<const char*>(Image.constBits()),
                               Image.sizeInBytes());
        EXPECT_TRUE(Seen.insert(Bytes).second) << Name << " looks like another picture";
    }
}

// The capital in "Exit" pins that names match by case; an empty name and a null pointer must also
// give a null icon.
TEST(ToolIcons, UnknownNamesGiveNoPicture) {
    EXPECT_TRUE(ToolIcon("").isNull());
    EXPECT_TRUE(ToolIcon("Exit").isNull());
    EXPECT_TRUE(ToolIcon(nullptr).isNull());
}

// The program's icon: one picture for each size of the desktop's icon
// theme, drawn at that size: its corners transparent, so that the ground
// shows around its rounded face, and most of it opaque ink of more than one
// colour. No pixel is pinned, so that a redrawn icon passes as long as it
// is an icon.
TEST(ApplicationIcon, HasEachThemeSizeDrawnOnATransparentGround) {
    const QIcon Icon = ApplicationIcon();
    std::set<int> Sides;
    for (const QSize& Size : Icon.availableSizes()) {
        EXPECT_EQ(Size.width(), Size.height());
        Sides.insert(Size.width());
    }
    EXPECT_EQ(Sides, (std::set<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    for (const int Side : Sides) {
        const QImage Image =
            Icon.pixmap(Side, Side).toImage().convertToFormat(QImage::Format_ARGB32);
        // A pixmap may come out smaller than asked, so this stops the test before the corner reads
        // could fall outside the image.
        ASSERT_EQ(Image.size(), QSize(Side, Side));
        const int Last = Side - 1;
        for (const QPoint Corner :
             {QPoint(0, 0), QPoint(Last, 0), QPoint(0, Last), QPoint(Last, Last)}) {
            EXPECT_EQ(qAlpha(Image.pixel(Corner)), 0)
                << Side << " px, corner " << Corner.x() << "," << Corner.y();
        }
        int Opaque = 0;
        // Colours are gathered from opaque pixels only, so blended edge pixels cannot make up the
        // three required.
        std::set<QRgb> Colours;
        for (int Y = 0; Y < Side; ++Y) {
            for (int X = 0; X < Side; ++X) {
                if (qAlpha(Image.pixel(X, Y)) == 255) {
                    ++Opaque;
                    Colours.insert(Image.pixel(X, Y));
                }
            }
        }
        // At 16 pixels the bound is 256 / 2 = 128, so at least 129 must be opaque.
        EXPECT_GT(Opaque, Side * Side / 2) << Side << " px";
        EXPECT_GE(Colours.size(), 3u) << Side << " px";
    }
}

}  // namespace
