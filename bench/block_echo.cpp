// The floor for piped throughput: the same answers as the line-by-line
// floor, but with block I/O both ways (output untied from input and never
// flushed by hand).

#include <iostream>
#include <string>

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << "There are all kinds of interesting trees totally blocking your view.\n";
    return 0;
}
