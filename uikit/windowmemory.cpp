// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/windowmemory.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

QString Key(const QWidget& Window, const char* What) {
    return Window.objectName() + QLatin1Char('/') + QLatin1String(What);
}

// A side no screen of today exceeds: anything larger comes from a damaged
// file.
constexpr int LargestSide = 1 << 15;

bool Plausible(const QSize& Size) {
    return Size.width() > 0 && Size.height() > 0 && Size.width() <= LargestSide &&
           Size.height() <= LargestSide;
}

// How much of the top of a frame must lie on a screen for the user to take
// the window by its title bar: a strip this high, this wide (or the
// frame's whole width when narrower).
constexpr int GripHeight = 8;
constexpr int GripWidth = 100;

bool TitleBarReachable(const QRect& Frame, const QRect& Screen) {
    const QRect Grip = QRect(Frame.topLeft(), QSize(Frame.width(), GripHeight)) & Screen;
    return Frame.top() >= Screen.top() && Grip.height() == GripHeight &&
           Grip.width() >= std::min(Frame.width(), GripWidth);
}

// The distance between two rectangles (0 when they meet).
long long Distance(const QRect& A, const QRect& B) {
    const long long Dx = std::max({0, A.left() - B.right(), B.left() - A.right()});
    const long long Dy = std::max({0, A.top() - B.bottom(), B.top() - A.bottom()});
    return Dx * Dx + Dy * Dy;
}

QList<QRect> AvailableScreens() {
    QList<QRect> Screens;
    if (const QScreen* Primary = QGuiApplication::primaryScreen()) {
        Screens << Primary->availableGeometry();
    }
    for (const QScreen* Screen : QGuiApplication::screens()) {
        if (Screen != QGuiApplication::primaryScreen()) {
            Screens << Screen->availableGeometry();
        }
    }
    return Screens;
}

}  // namespace

QString WindowMemoryFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/KVT.conf");
}

QRect PlaceOnScreens(const QRect& Frame, const QList<QRect>& Screens) {
    if (Screens.isEmpty()) {
        return Frame;
    }
    const QRect* Home = nullptr;
    for (const QRect& Screen : Screens) {
        if (TitleBarReachable(Frame, Screen)) {
            Home = &Screen;
            break;
        }
    }
    QRect Result = Frame;
    if (Home == nullptr) {
        long long Best = std::numeric_limits<long long>::max();
        for (const QRect& Screen : Screens) {
            if (const long long D = Distance(Frame, Screen); D < Best) {
                Best = D;
                Home = &Screen;
            }
        }
    }
    Result.setSize(Result.size().boundedTo(Home->size()));
    // Only a window that had to come back is moved; one that fits where it
    // was stays, even when part of it lies beyond the screen's edge.
    if (!TitleBarReachable(Result, *Home)) {
        Result.moveLeft(
            std::clamp(Result.left(), Home->left(), Home->right() + 1 - Result.width()));
        Result.moveTop(std::clamp(Result.top(), Home->top(), Home->bottom() + 1 - Result.height()));
    }
    return Result;
}

void KeepGeometry(const QWidget& Window) {
    // The frame around the window's own area, as the window manager drew it.
    const QRect Inside = Window.geometry();
    const QRect Outside = Window.frameGeometry();
    const QMargins Decoration(Inside.left() - Outside.left(), Inside.top() - Outside.top(),
                              Outside.right() - Inside.right(), Outside.bottom() - Inside.bottom());
    const bool Maximised = Window.isMaximized() || Window.isFullScreen();
    const QRect Normal = Maximised ? Window.normalGeometry() : Inside;
    QSettings Settings(WindowMemoryFile(), QSettings::IniFormat);
    Settings.setValue(Key(Window, "frame"), Normal.marginsAdded(Decoration));
    Settings.setValue(Key(Window, "size"), Normal.size());
    Settings.setValue(Key(Window, "maximised"), Maximised);
}

bool RestoreKeptGeometry(QWidget& Window) {
    const QSettings Settings(WindowMemoryFile(), QSettings::IniFormat);
    const QRect Frame = Settings.value(Key(Window, "frame")).toRect();
    const QSize Size = Settings.value(Key(Window, "size")).toSize();
    if (!Plausible(Frame.size()) || !Plausible(Size) || Size.width() > Frame.width() ||
        Size.height() > Frame.height() || std::abs(Frame.left()) > LargestSide ||
        std::abs(Frame.top()) > LargestSide) {
        return false;
    }
    const QRect Placed = PlaceOnScreens(Frame, AvailableScreens());
    const QSize Decoration = Frame.size() - Size;
    Window.resize((Placed.size() - Decoration).expandedTo(QSize(1, 1)));
    Window.move(Placed.topLeft());
    if (Settings.value(Key(Window, "maximised")).toBool()) {
        Window.setWindowState(Window.windowState() | Qt::WindowMaximized);
    }
    return true;
}

void KeepSize(const QWidget& Window, const QSize& Size) {
    QSettings Settings(WindowMemoryFile(), QSettings::IniFormat);
    Settings.setValue(Key(Window, "size"), Size);
}

std::optional<QSize> KeptSize(const QWidget& Window) {
    const QSettings Settings(WindowMemoryFile(), QSettings::IniFormat);
    const QSize Size = Settings.value(Key(Window, "size")).toSize();
    if (!Plausible(Size)) {
        return std::nullopt;
    }
    return Size;
}
