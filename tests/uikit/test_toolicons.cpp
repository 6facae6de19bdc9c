#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <set>

#include "tests/test_names.h"
#include "uikit/appicon.h"
#include "uikit/toolicons.h"

namespace {

const char* const Names[] = {"exit", "clearmemo", "savememo", "copyn", "rand",
                             "rho",  "qs",        "usekvt",   "index"};

QImage Picture(const QIcon& Icon, QIcon::Mode Mode) {
    return Icon.pixmap(20, 20, Mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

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
        const QByteArray Bytes(reinterpret_cast<const char*>(Image.constBits()),
                               Image.sizeInBytes());
        EXPECT_TRUE(Seen.insert(Bytes).second) << Name << " looks like another picture";
    }
}

TEST(ToolIcons, UnknownNamesGiveNoPicture) {
    EXPECT_TRUE(ToolIcon("").isNull());
    EXPECT_TRUE(ToolIcon("Exit").isNull());
    EXPECT_TRUE(ToolIcon(nullptr).isNull());
}

// The program's icon comes in each size that the icon theme receives, each
// an exact picture: the navy face in the middle of an edge, the yellow
// factors below.
TEST(ApplicationIcon, HasEachThemeSizeDrawnExactly) {
    std::set<int> Sides;
    for (const QSize& Size : ApplicationIcon().availableSizes()) {
        EXPECT_EQ(Size.width(), Size.height());
        Sides.insert(Size.width());
    }
    EXPECT_EQ(Sides, (std::set<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    const QImage Image =
        ApplicationIcon().pixmap(128, 128).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Image.size(), QSize(128, 128));
    const QColor Face(Image.pixel(64, 16));
    EXPECT_TRUE(Face.blue() > 100 && Face.red() < 80 && Face.green() < 80)
        << Face.name().toStdString();
    EXPECT_EQ(QColor(Image.pixel(35, 89)), QColor(255, 255, 0));
}

}  // namespace
