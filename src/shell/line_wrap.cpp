/*
 * Breaks text into rows that fit a number of columns. wrap_line cuts the text at its line ends and
 * hands each piece to wrap_row, which turns it into glyphs first: widths are summed in columns,
 * while rows are copied out as the original bytes. Both append to one output string, and nothing
 * is kept between calls.
 */
#include "shell/line_wrap.h"

#include <vector>

#include "shell/utf8.h"

namespace thornwallowtrail {

namespace {

// One character of the line: where its bytes are and how wide it shows.
struct Glyph {
    std::size_t offset;
    std::size_t size;
    std::size_t columns;
    bool blank;
};

std::vector<Glyph> glyphs_of(std::string_view line, ColumnsOf columns_of) {
    std::vector<Glyph> glyphs;
    for (std::size_t offset = 0; offset < line.size();) {
        char32_t code_point = 0;
        const std::size_t size = decode_utf8(line.substr(offset), code_point);
        const int columns = columns_of(code_point);
        // A negative width, cast as it is, would become a huge size_t that fits no row.
        glyphs.push_back({offset, size, columns < 0 ? 1u : static_cast<std::size_t>(columns),
                          code_point == U' '});
        offset += size;
    }
    return glyphs;
}

// Wraps one line that holds no line end.
void wrap_row(std::string_view line, std::size_t width, ColumnsOf columns_of, std::string& out) {
    const std::vector<Glyph> glyphs = glyphs_of(line, columns_of);
    const std::size_t count = glyphs.size();
    auto bytes = [&](std::size_t from, std::size_t to) {
        const std::size_t begin = from < count ? glyphs[from].offset : line.size();
        const std::size_t end = to < count ? glyphs[to].offset : line.size();
        return line.substr(begin, end - begin);
    };
    std::size_t start = 0;
    while (true) {
        std::size_t columns = 0;
        std::size_t next = start;
        std::size_t last_blank = count;  // none yet
        bool words = false;
        // A character of no columns still joins a full row, so a combining mark stays with its
        // letter.
        while (next < count && columns + glyphs[next].columns <= width) {
            // Blanks before the first word are an indent, not a place to break.
            if (glyphs[next].blank && words)
                last_blank = next;
            words = words || !glyphs[next].blank;
            columns += glyphs[next].columns;
            ++next;
        }
        if (next == count) {
            out.append(bytes(start, count));
            return;
        }
        // A blank just past the edge breaks as well as one inside it.
        if (glyphs[next].blank && words)
            last_blank = next;
        std::size_t end = next;
        // With width 3, "ab  cd" stops at its second blank: the row ends at "ab", both blanks are
        // dropped and the next row starts at "cd".
        if (last_blank != count) {
            end = last_blank;
            while (end > start && glyphs[end - 1].blank) --end;
            next = last_blank;
            while (next < count && glyphs[next].blank) ++next;
        } else if (next == start) {
            // Taking one character anyway keeps the loop moving.
            end = next = start + 1;  // a character wider than the row
        }
        out.append(bytes(start, end));
        // Blanks dropped at the line's end leave no empty row behind.
        if (next == count)
            return;
        out.push_back('\n');
        start = next;
    }
}

}  // namespace

int one_column(char32_t) {
    return 1;
}

std::string wrap_line(std::string_view line, std::size_t width, ColumnsOf columns_of) {
    // A width of zero means no wrapping, and must not reach the division below.
    if (width == 0)
        return std::string(line);
    std::string out;
    out.reserve(line.size() + line.size() / width + 1);
    while (true) {
        const std::size_t end = line.find('\n');
        wrap_row(line.substr(0, end), width, columns_of, out);
        if (end == std::string_view::npos)
            return out;
        out.push_back('\n');
        line.remove_prefix(end + 1);
    }
}

}  // namespace thornwallowtrail
