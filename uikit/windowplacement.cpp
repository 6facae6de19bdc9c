// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Moves, shrinks and positions windows against the area of a screen left free by panels. Two
// functions act on a live widget: one centres its frame, the other reduces its size. PlaceBeside
// is pure geometry and touches no window: it tries the four sides of the asking window in a fixed
// order, first at full size, then cut down, and finally falls back to the position that overlaps
// the asker least. Nothing is remembered between calls.
const QScreen* ScreenOf(const QWidget* Window) {
    const QScreen* Screen = Window->screen();
    return Screen != nullptr ? Screen : QGuiApplication::primaryScreen();
}

}  // namespace

void CentreOnScreen(QWidget* Window) {
    const QScreen* Screen = ScreenOf(Window);
    if (Screen == nullptr) {
        return;
    }
    QRect Frame = Window->frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    Window->move(Frame.topLeft());
}

void FitOnScreen(QWidget* Window) {
    const QScreen* Screen = ScreenOf(Window);
    if (Screen == nullptr) {
        return;
    }
    // The frame's size less the client size is what the title bar and borders take. resize() sets
    // the client size alone, so the screen's room must be reduced by it first.
    const QSize Decoration = Window->frameGeometry().size() - Window->size();
    const QSize Room = Screen->availableGeometry().size() - Decoration;
    if (!Room.isEmpty() && (Window->width() > Room.width() || Window->height() > Room.height())) {
        // boundedTo takes the smaller of each dimension separately: 1200x700 in a room of 1024x740
        // becomes 1024x700, its height untouched.
        Window->resize(Window->size().boundedTo(Room));
    }
}

namespace {

enum class TSide { Right, Left, Below, Above };

// The free part of the screen on one side of the asker.
QRect RoomOn(TSide Side, const QRect& Asker, const QRect& Screen) {
    // QRect's right() and bottom() are the last pixels inside, hence the steps of one: an asker
    // ending at 499 leaves room from 500. An asker reaching the screen's right edge gives a room
    // of width 0, which holds no window.
    switch (Side) {
        case TSide::Right:
            return {QPoint(Asker.right() + 1, Screen.top()), Screen.bottomRight()};
        case TSide::Left:
            return {Screen.topLeft(), QPoint(Asker.left() - 1, Screen.bottom())};
        case TSide::Below:
            return {QPoint(Screen.left(), Asker.bottom() + 1), Screen.bottomRight()};
        case TSide::Above:
            break;
    }
    return {Screen.topLeft(), QPoint(Screen.right(), Asker.top() - 1)};
}

// A frame of the given size in the room on one side, against the asker and
// level with it as far as the room goes.
QPoint CornerOn(TSide Side, const QRect& Room, const QRect& Asker, const QSize& Size) {
    // Size must fit in Room, since std::clamp needs its lower limit not above its upper one;
    // PlaceBeside checks this before calling. In a room of rows 0 to 1079, a frame 600 high for an
    // asker at row 700 goes up to row 480.
    const int Row = std::clamp(Asker.top(), Room.top(), Room.bottom() + 1 - Size.height());
    const int Column = std::clamp(Asker.left(), Room.left(), Room.right() + 1 - Size.width());
    switch (Side) {
        case TSide::Right:
            return {Room.left(), Row};
        case TSide::Left:
            return {Room.right() + 1 - Size.width(), Row};
        case TSide::Below:
            return {Column, Room.top()};
        case TSide::Above:
            break;
    }
    return {Column, Room.bottom() + 1 - Size.height()};
}

constexpr TSide Sides[] = {TSide::Right, TSide::Left, TSide::Below, TSide::Above};

long long Area(const QSize& Size) {
    // Two negative dimensions would multiply to a positive area, so an empty size counts as 0. 1LL
    // makes the product 64-bit.
    return Size.isEmpty() ? 0 : 1LL * Size.width() * Size.height();
}

// No side has room: the window slides over the asker from one side, level
// with it or against the screen's far edges (which may cover less of it),
// the bottom edge before the top so that the asker's top stays clear where
// it can.
QPoint LeastCovering(const QSize& Size, const QRect& Asker, const QRect& Screen) {
    auto Column = [&](int X) {
        // Pulling the window back inside the screen is what makes it overlap the asker: on columns
        // 0 to 1919, a width of 800 wanted at 1500 lands at 1120.
        return std::max(Screen.left(), std::min(X, Screen.right() + 1 - Size.width()));
    };
    auto Row = [&](int Y) {
        return std::max(Screen.top(), std::min(Y, Screen.bottom() + 1 - Size.height()));
    };
    const int Rows[] = {Asker.top(), Screen.bottom() + 1 - Size.height(), Screen.top()};
    const int Columns[] = {Asker.left(), Screen.right() + 1 - Size.width(), Screen.left()};
    std::vector<QPoint> Corners;
    for (int X : {Asker.right() + 1, Asker.left() - Size.width()}) {
        for (int Y : Rows) {
            Corners.emplace_back(Column(X), Row(Y));
        }
    }
    for (int Y : {Asker.bottom() + 1, Asker.top() - Size.height()}) {
        for (int X : Columns) {
            Corners.emplace_back(Column(X), Row(Y));
        }
    }
    QPoint Best = Corners.front();
    long long LeastCovered = -1;
    for (const QPoint& Corner : Corners) {
        const long long Covered = Area((QRect(Corner, Size) & Asker).size());
        // Strictly less, so the earliest of equal corners wins. The order in which Corners is
        // filled is therefore the order of preference.
        if (LeastCovered < 0 || Covered < LeastCovered) {
            LeastCovered = Covered;
            Best = Corner;
        }
    }
    return Best;
}

}  // namespace

QRect PlaceBeside(const QSize& Size, const QSize& Least, const QRect& Asker, const QRect& Screen) {
    const QSize Whole = Size.boundedTo(Screen.size());
    for (TSide Side : Sides) {
        const QRect Room = RoomOn(Side, Asker, Screen);
        if (Whole.boundedTo(Room.size()) == Whole) {
            return {CornerOn(Side, Room, Asker, Whole), Whole};
        }
    }
    // The second pass compares the cut frames, not the rooms. For 800x600 with a least of 400x300,
    // a room of 500x1080 gives 500x600 and one of 1920x300 gives 800x300, so the first wins. Equal
    // areas keep the earlier side.
    std::optional<QRect> Roomiest;
    for (TSide Side : Sides) {
        const QRect Room = RoomOn(Side, Asker, Screen);
        const QSize Fitted = Whole.boundedTo(Room.size());
        if (Fitted.width() >= Least.width() && Fitted.height() >= Least.height() &&
            (!Roomiest || Area(Fitted) > Area(Roomiest->size()))) {
            Roomiest = QRect(CornerOn(Side, Room, Asker, Fitted), Fitted);
        }
    }
    return Roomiest.value_or(QRect(LeastCovering(Whole, Asker, Screen), Whole));
}
