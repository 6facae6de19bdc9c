// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a program's text output and the count of a part in it, for
// the tests and the fuzz targets that read such output.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::istringstream In(Text);
    std::string Line;
    while (std::getline(In, Line)) {
        Lines.push_back(Line);
    }
    return Lines;
}

inline int CountOf(const std::string& Text, const std::string& Part) {
    int Count = 0;
    for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) {
        ++Count;
    }
    return Count;
}
