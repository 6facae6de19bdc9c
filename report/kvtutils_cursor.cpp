// SPDX-License-Identifier: GPL-3.0-or-later
// The hourglass pointer, shown through hooks that the application installs.
#include <utility>

#include "report/kvtutils.h"

namespace {

std::function<void()> ShowHook;
std::function<void()> RestoreHook;

}  // namespace

void ShowHourglass() {
    if (ShowHook) {
        ShowHook();
    }
}

void RestoreCursor() {
    if (RestoreHook) {
        RestoreHook();
    }
}

void SetCursorHooks(std::function<void()> Show, std::function<void()> Restore) {
    ShowHook = std::move(Show);
    RestoreHook = std::move(Restore);
}
