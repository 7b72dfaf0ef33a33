// The floor for start-up: print exactly the bytes the game prints before its
// first read, then exit. bench/run captures them from the game it just built.

#include <iostream>

namespace {

constexpr char startup_output[] = {
#include "startup_output.inc"
};

}  // namespace

int main() {
    std::cout.write(startup_output, sizeof startup_output);
    return 0;
}
