// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of the engine windows' figures, on a clock of the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "uikit/displaypacer.h"

namespace {

// Runs the pacer on a clock kept in a local variable, so a test moves time exactly and never
// waits. The first report is due at once, a later one when at least Interval has passed since the
// last one shown; reports held back do not restart that wait, and Restart makes the next one due.
constexpr uint32_t Interval = TDisplayPacer::IntervalMs;

struct TPaceCase {
    const char* Name;
    uint32_t Start;
    std::vector<uint32_t> Steps;  // the clock's advance before each report
    std::vector<bool> Due;        // whether each report is shown
};

TEST(DisplayPacer, ShowsTheFirstReportThenOneAnInterval) {
    // The row of 15 ms steps shows at 0, hides at 15 and 30, shows at 45 and hides at 60, so it
    // holds for an Interval from 31 to 45.
    const TPaceCase Cases[] = {
        {"first report at once", 1000, {0}, {true}},
        {"same tick", 1000, {0, 0, 0}, {true, false, false}},
        {"just under, then due", 1000, {0, Interval - 1, 1}, {true, false, true}},
        {"every report late", 0, {0, Interval, Interval + 5}, {true, true, true}},
        {"small steps add up", 0, {0, 15, 15, 15, 15}, {true, false, false, true, false}},
        {"across the counter's wrap", 0xFFFFFFF0u, {0, Interval - 1, 1}, {true, false, true}},
    };
    for (const TPaceCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        uint32_t Now = Case.Start;
        TDisplayPacer Pacer;
        Pacer.SetClock([&Now] { return Now; });
        for (size_t i = 0; i < Case.Steps.size(); ++i) {
            Now += Case.Steps[i];
            EXPECT_EQ(Pacer.Due(), Case.Due[i]) << "report " << i;
        }
    }
}

TEST(DisplayPacer, RestartShowsTheNextReportAtOnce) {
    uint32_t Now = 500;
    TDisplayPacer Pacer;
    Pacer.SetClock([&Now] { return Now; });
    EXPECT_TRUE(Pacer.Due());
    EXPECT_FALSE(Pacer.Due());
    Pacer.Restart();
    EXPECT_TRUE(Pacer.Due());
}

}  // namespace
