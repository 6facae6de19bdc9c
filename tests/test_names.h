// SPDX-License-Identifier: GPL-3.0-or-later
// Readable, stable names for the cases of parameterised tests. GoogleTest
// names a case by its index, and CTest would add the case's raw bytes to
// it; a name made from what the case holds stays the same from build to
// build, so that `ctest -R` reruns a failure by the name it printed.
//
//   INSTANTIATE_TEST_SUITE_P(Table, DescribeTest, ::testing::ValuesIn(Cases),
//                            NameBy(&TDescribeCase::Name));
//   INSTANTIATE_TEST_SUITE_P(Numbers, RunTest, ::testing::ValuesIn(Cases),
//                            NameBy([](const TCase& C) { return "N" + C.N; }));
#pragma once

#include <functional>
#include <string>
#include <string_view>

// A test name from any text: its letters and digits, each other run of
// characters one underscore, none at either end; "Empty" for a text with
// neither.
inline std::string TestName(std::string_view Text) {
    std::string Name;
    bool Gap = false;
    for (const char c : Text) {
        const bool Kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!Kept) {
            Gap = true;
            continue;
        }
        if (Gap && !Name.empty()) {
            Name += '_';
        }
        Gap = false;
        Name += c;
    }
    return Name.empty() ? "Empty" : Name;
}

// The name generator (the fourth argument of INSTANTIATE_TEST_SUITE_P)
// that names each case by TestName of Part(case): a field of the case or
// a function of it that gives a text.
template <class TPart>
auto NameBy(TPart Part) {
    return
        [Part](const auto& Info) { return TestName(std::string(std::invoke(Part, Info.param))); };
}
