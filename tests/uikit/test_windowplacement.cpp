// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window goes beside the window that asked for it.
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <ostream>
#include <string>

#include "tests/test_names.h"
#include "uikit/windowplacement.h"

namespace {

struct TBesideCase {
    std::string Name;
    QRect Screen;
    QRect Asker;
    QRect Expected;
};

void PrintTo(const TBesideCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The help viewer's first size and the smallest that reads, frames included.
const QSize Viewer(640, 700);
const QSize Least(380, 480);
const QRect Large(0, 0, 1280, 1024);
const QRect Small(0, 0, 1024, 768);
const QRect ScaledTwice(0, 0, 640, 512);

class PlaceBesideTest : public ::testing::TestWithParam<TBesideCase> {};

}  // namespace

TEST_P(PlaceBesideTest, BesideWhereThereIsRoomCoveringTheLeastOtherwise) {
    const TBesideCase& Case = GetParam();
    EXPECT_EQ(PlaceBeside(Viewer, Least, Case.Asker, Case.Screen), Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceBesideTest,
    ::testing::Values(
        TBesideCase{"RoomOnTheRight", Large, {20, 100, 440, 360}, {460, 100, 640, 700}},
        TBesideCase{"RoomOnTheLeftOnly", Large, {700, 100, 440, 360}, {60, 100, 640, 700}},
        TBesideCase{"RoomBelowOnly", Large, {0, 0, 1200, 300}, {0, 300, 640, 700}},
        TBesideCase{"LevelWithTheAskerAsFarAsTheScreenGoes",
                    Large,
                    {20, 700, 440, 300},
                    {460, 324, 640, 700}},
        // A small window in the middle of the screen: the viewer takes the
        // room beside it, narrower.
        TBesideCase{
            "CutToTheRoomBesideOnALargeScreen", Large, {512, 445, 256, 135}, {768, 324, 512, 700}},
        TBesideCase{
            "CutToTheRoomBesideOnASmallScreen", Small, {384, 316, 256, 135}, {640, 68, 384, 700}},
        // A large window in the middle: no room beside it that reads; the
        // viewer slides over its right part.
        TBesideCase{"NoRoomOnALargeScreen", Large, {320, 332, 640, 360}, {640, 324, 640, 700}},
        TBesideCase{"NoRoomOnASmallScreen", Small, {192, 204, 640, 360}, {384, 68, 640, 700}},
        TBesideCase{"ScreenSmallerThanTheViewer", ScaledTwice, {0, 0, 640, 400}, {0, 0, 640, 512}}),
    NameBy(&TBesideCase::Name));
