// The floor for any game that answers line by line: read a line, answer one
// fixed line, and flush before every read so a driver sees each answer.

#include <iostream>
#include <string>

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    std::string line;
    while (true) {
        std::cout.flush();
        if (!std::getline(std::cin, line))
            break;
        std::cout << "There are all kinds of interesting trees totally blocking your view.\n";
    }
    return 0;
}
