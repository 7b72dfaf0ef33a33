// Prints the take-back scenarios of the file named for the console's test,
// a field a line, each a word then its text: "scenario NAME", "before
// LINE", "type LINE", "back PARTIAL", each of the last two followed by
// "shows TEXT" (TEXT empty where the line leads back to the command prompt).
// The lines after "back" are B.
//
//   print_take_back_scenarios FILE
#include <fstream>
#include <iostream>
#include <sstream>

#include "support/take_back_scenarios.h"

int main(int argc, char* argv[]) {
    using namespace thornwallowtrail::test;
    if (argc != 2) {
        std::cerr << "usage: print_take_back_scenarios FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
        std::cerr << "print_take_back_scenarios: cannot read " << argv[1] << '\n';
        return 1;
    }
    try {
        for (const TakeBackScenario& scenario : read_take_back_scenarios(text.str())) {
            std::cout << "scenario " << scenario.name << '\n';
            for (const std::string& line : scenario.before) std::cout << "before " << line << '\n';
            for (const TypedStep& step : scenario.taken)
                std::cout << "type " << step.line << "\nshows " << step.shown << '\n';
            std::cout << "back " << scenario.partial << "\nshows " << scenario.took_back << '\n';
            for (const TypedStep& step : scenario.after)
                std::cout << "type " << step.line << "\nshows " << step.shown << '\n';
        }
    } catch (const std::exception& error) {
        std::cerr << "print_take_back_scenarios: " << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return std::cout.flush() ? 0 : 1;
}
