#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace thornwallowtrail {

// How many columns a character takes on the screen.
using ColumnsOf = int (*)(char32_t);

// One column for every character.
int one_column(char32_t);

// The line broken into rows of at most `width` columns, joined by line ends:
// each break falls at the last blank that fits, and that run of blanks is
// dropped; a word wider than a row is broken at the edge. A line that fits
// is returned as it is. Bytes that are not UTF-8 count one column each.
std::string wrap_line(std::string_view line, std::size_t width, ColumnsOf columns_of = one_column);

}  // namespace thornwallowtrail
