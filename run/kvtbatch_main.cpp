#include <iostream>

#include "run/kvtbatch.h"

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    return RunBatch(Args, std::cin, std::cout, std::cerr);
}
