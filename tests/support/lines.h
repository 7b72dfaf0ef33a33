/*
 * Flattens expected output into one list of strings: lines() calls append for each argument, and
 * the argument's type decides whether it adds one entry or a picture's rows.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "shell/io.h"

namespace thornwallowtrail::test {

// Expected output, a line at a time.
using Lines = std::vector<std::string>;

inline Lines drawn(Picture picture) {
    return {picture.begin(), picture.end()};
}

inline Lines concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline void append(Lines& out, std::string_view line) {
    out.emplace_back(line);
}
inline void append(Lines& out, Picture picture) {
    out.insert(out.end(), picture.begin(), picture.end());
}

// Text lines and whole pictures, in order.
template <class... Parts>
Lines lines(const Parts&... parts) {
    // The comma fold runs left to right, keeping argument order; no arguments give an empty list.
    Lines out;
    (append(out, parts), ...);
    return out;
}

}  // namespace thornwallowtrail::test
