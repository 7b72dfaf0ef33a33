#pragma once

#include <random>

#include "shell/io.h"

namespace thornwallowtrail {

// Standard input and output. Output is buffered and flushed before every
// read, so a program driving the game through pipes sees each answer before
// the game waits for the next line.
class TerminalConsole : public Console {
public:
    TerminalConsole();
    void print(std::string_view line) override;
    std::optional<std::string> read_line() override;
    void clear() override;

private:
    bool output_is_terminal_;
};

// Draws from a generator seeded from system entropy.
class SystemRandom : public Random {
public:
    SystemRandom() : engine_(std::random_device{}()) {}
    int between(int low, int high) override {
        return std::uniform_int_distribution<int>(low, high)(engine_);
    }

private:
    std::mt19937 engine_;
};

}  // namespace thornwallowtrail
