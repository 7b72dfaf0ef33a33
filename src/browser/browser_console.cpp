#include "browser/browser_console.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "cli/piped_line_reader.h"

namespace thornwallowtrail {

namespace {

// The page's hooks live on the module object the page created. The bodies
// are JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(void, page_print, (const char* text, int length, int kind), {
    Module.page.print(UTF8ToString(text, length), ["prose", "drawn", "laid out"][kind]);
});

EM_JS(void, page_clear, (), { Module.page.clear(); });

EM_JS(void, page_picture, (const char* rows, int rows_length, const char* description,
                           int description_length), {
    Module.page.picture(UTF8ToString(rows, rows_length).split("\n"),
                        UTF8ToString(description, description_length));
});

EM_JS(int, page_describes_pictures, (), { return Module.page.describesPictures() ? 1 : 0; });

// A line the page gives once the player presses Enter, cut after `limit`
// bytes of UTF-8 as a terminal's line is, in memory the caller frees, or 0
// if the page has ended input or the player took a move back (then
// *took_back is 1). The page offers that only where `can_take_back`.
EM_ASYNC_JS(char*, page_read_line, (int reading, int limit, int can_take_back, int* took_back), {
    const line = await Module.page.readLine(["command", "answer", "leaving"][reading],
                                            can_take_back !== 0);
    if (line === Module.page.TAKE_BACK) {
        HEAP32[took_back >> 2] = 1;
        return 0;
    }
    if (line === null)
        return 0;
    const bytes = new TextEncoder().encode(line).subarray(0, limit);
    const text = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, text);
    HEAPU8[text + bytes.length] = 0;
    return text;
});

EM_JS(void, page_transcript, (const char* text, int length), {
    Module.page.transcript(UTF8ToString(text, length));
});

EM_JS(void, page_game_ended, (), { Module.page.gameEnded(); });
// clang-format on

int reading_index(Reading reading) {
    switch (reading) {
        case Reading::command:
            return 0;
        case Reading::answer:
            return 1;
        case Reading::leaving:
            return 2;
    }
    return 1;
}

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

}  // namespace

void BrowserConsole::print(std::string_view line) {
    page_print(line.data(), static_cast<int>(line.size()), 0);
}

void BrowserConsole::print_drawn(std::string_view line) {
    page_print(line.data(), static_cast<int>(line.size()), 1);
}

void BrowserConsole::print_laid_out(std::string_view line) {
    page_print(line.data(), static_cast<int>(line.size()), 2);
}

void BrowserConsole::show_picture(const Picture& picture) {
    std::string rows;
    for (std::string_view row : picture.rows()) {
        if (!rows.empty())
            rows.push_back('\n');
        rows.append(row);
    }
    const std::string_view description = picture.description();
    page_picture(rows.data(), static_cast<int>(rows.size()), description.data(),
                 static_cast<int>(description.size()));
}

void PictureSetting::show_picture(const Picture& picture) {
    if (page_describes_pictures() != 0)
        player_.print(described(picture));
    else
        player_.show_picture(picture);
}

std::optional<std::string> BrowserConsole::read_line(Reading reading) {
    int took_back = 0;
    const std::unique_ptr<char, FreeText> line(
        page_read_line(reading_index(reading), static_cast<int>(PipedLineReader::kMaxLine),
                       take_back_possible_ ? 1 : 0, &took_back));
    if (took_back != 0)
        throw TakeBack{};
    if (!line)
        return std::nullopt;
    return std::string(line.get());
}

void BrowserConsole::clear() {
    page_clear();
}

std::streamsize PageTranscriptBuffer::xsputn(const char* text, std::streamsize count) {
    page_transcript(text, static_cast<int>(count));
    return count;
}

PageTranscriptBuffer::int_type PageTranscriptBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    page_transcript(&byte, 1);
    return c;
}

void tell_page_game_ended() {
    page_game_ended();
}

}  // namespace thornwallowtrail
