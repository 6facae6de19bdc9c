// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks' command lines share: a list of numbers written with
// commas, as in --digits 40,45,50.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The numbers of Text, in their order; an item that is not written in
// decimal digits alone (empty, "none", "-3") is left out.
inline std::vector<int> NumberList(const char* Text) {
    std::vector<int> Values;
    std::stringstream In(Text);
    std::string Item;
    while (std::getline(In, Item, ',')) {
        if (!Item.empty() && Item.find_first_not_of("0123456789") == std::string::npos) {
            Values.push_back(std::atoi(Item.c_str()));
        }
    }
    return Values;
}
