// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window kept from an earlier run comes back.
#include <gtest/gtest.h>

#include <QList>
#include <QRect>
#include <ostream>
#include <string>

#include "tests/test_names.h"
#include "uikit/windowmemory.h"

namespace {

// Runs PlaceOnScreens over a table of window frames and screen layouts, and compares the whole
// returned rectangle, position and size, with the expected one. The rows share no changing state,
// so a new situation needs only a new row.
struct TPlaceCase {
    std::string Name;
    QRect Frame;
    QList<QRect> Screens;
    QRect Expected;
};

// GoogleTest finds this through the type's namespace; without it a case would print as raw bytes.
void PrintTo(const TPlaceCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const QRect Wide(0, 0, 1280, 1024);
const QRect Beside(1280, 0, 1024, 768);

class PlaceOnScreensTest : public ::testing::TestWithParam<TPlaceCase> {};

}  // namespace

TEST_P(PlaceOnScreensTest, KeepsAReachablePlaceAndBringsTheOthersBack) {
    const TPlaceCase& Case = GetParam();
    EXPECT_EQ(PlaceOnScreens(Case.Frame, Case.Screens), Case.Expected);
}

// Rectangles read x, y, width, height. A frame at x 5000 comes back to 1280 - 600 = 680. At x
// 1100, 180 pixels still show and it stays; at x -560 only 40 do, and it moves to 0. With no
// screen the frame returns unchanged.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceOnScreensTest,
    ::testing::Values(
        TPlaceCase{"OnTheScreen", {100, 80, 600, 360}, {Wide}, {100, 80, 600, 360}},
        TPlaceCase{"PartlyBeyondTheRightEdge", {1100, 80, 600, 360}, {Wide}, {1100, 80, 600, 360}},
        TPlaceCase{"BeyondTheRightEdge", {5000, 80, 600, 360}, {Wide}, {680, 80, 600, 360}},
        TPlaceCase{"BelowTheScreen", {100, 3000, 600, 360}, {Wide}, {100, 664, 600, 360}},
        TPlaceCase{"TitleBarAboveTheTop", {100, -50, 600, 360}, {Wide}, {100, 0, 600, 360}},
        TPlaceCase{"TitleBarTooFarLeft", {-560, 80, 600, 360}, {Wide}, {0, 80, 600, 360}},
        TPlaceCase{"OnTheSecondScreen", {1400, 80, 600, 360}, {Wide, Beside}, {1400, 80, 600, 360}},
        TPlaceCase{"SecondScreenGone", {1400, 80, 600, 360}, {Wide}, {680, 80, 600, 360}},
        TPlaceCase{"LargerThanTheScreen", {0, 0, 2000, 1500}, {Wide}, {0, 0, 1280, 1024}},
        TPlaceCase{"LargerThanTheSmallerScreen",
                   {1300, 0, 1100, 900},
                   {Wide, Beside},
                   {1300, 0, 1024, 768}},
        TPlaceCase{"NoScreen", {5000, 80, 600, 360}, {}, {5000, 80, 600, 360}}),
    NameBy(&TPlaceCase::Name));
