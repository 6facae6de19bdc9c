// SPDX-License-Identifier: GPL-3.0-or-later
// A value of KVT_THREADS that the sieve cannot use is named with what the
// sieve uses instead; a count it uses, or no value, says nothing.
#include <gtest/gtest.h>

#include <string>

#include "run/threadsetting.h"
#include "tests/test_names.h"

namespace {

struct TValueCase {
    const char* Name;
    const char* Value;   // nullptr: not set
    const char* Quoted;  // nullptr: nothing to say
};

const TValueCase ValueCases[] = {
    {"Letters", "abc", "« abc »"},
    {"Zero", "0", "« 0 »"},
    {"LeadingBlank", " 3", "«  3 »"},
    {"TooMany", "99999", "« 99999 »"},
    {"OneTooMany", "1025", "« 1025 »"},
    {"Empty", "", "«  »"},
    {"Negative", "-4", "« -4 »"},
    {"AnEscape", "\x1B[2J", "« \\x1B[2J »"},
    {"Three", "3", nullptr},
    {"LeadingZeros", "0008", nullptr},
    {"TheMost", "1024", nullptr},
    {"NotSet", nullptr, nullptr},
};

class ThreadVariableTest : public ::testing::TestWithParam<TValueCase> {};

TEST_P(ThreadVariableTest, NamesTheValueAndWhatIsUsed) {
    const TValueCase& c = GetParam();
    const std::string Warning = ThreadVariableWarning(c.Value, 15);
    if (c.Quoted == nullptr) {
        EXPECT_EQ(Warning, "");
    } else {
        EXPECT_EQ(Warning, std::string("KVT_THREADS vaut ") + c.Quoted +
                               ", qui n'est pas un nombre de fils d'exécution de 1 à 1024 : le "
                               "crible quadratique en utilise 15, un par processeur disponible.");
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ThreadVariableTest, ::testing::ValuesIn(ValueCases),
                         NameBy(&TValueCase::Name));

}  // namespace
