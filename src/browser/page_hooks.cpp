/*
 * Carries calls between the game and the page's JavaScript object Module.page. The page_ functions
 * turn their arguments into pointers, byte lengths and small integers for the js_ functions, whose
 * bodies run in JavaScript. Answers travel back as a block from _malloc, with its length written
 * through a pointer; a null block means there is none. The block then belongs to a Text, which
 * frees it.
 */
#include "browser/page_hooks.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace thornwallowtrail {

namespace {

// The bodies are JavaScript, which clang-format would take for C++. Text
// goes to the page as UTF-8 and a length; text from the page comes back in
// memory the caller frees.
// clang-format off
EM_JS(void, js_print, (const char* text, int length, int kind), {
    Module.page.print(UTF8ToString(text, length), ["prose", "drawn", "laid out"][kind]);
});

EM_JS(void, js_clear, (), { Module.page.clear(); });

EM_JS(void, js_picture, (const char* rows, int rows_length, const char* description,
                         int description_length), {
    Module.page.picture(UTF8ToString(rows, rows_length).split("\n"),
                        UTF8ToString(description, description_length));
});

EM_JS(int, js_describes_pictures, (), { return Module.page.describesPictures() ? 1 : 0; });

// The array's order is the one reading_index gives: 0 command, 1 answer, 2 leaving. Change both
// together.
EM_JS(void, js_before_read, (int reading, int can_take_back), {
    Module.page.beforeRead(["command", "answer", "leaving"][reading], can_take_back !== 0);
});

EM_JS(void, js_awaits, (int kind), { Module.page.awaits(["line", "store"][kind]); });

EM_JS(void, js_game_ended, (), { Module.page.gameEnded(); });

EM_JS(void, js_stopped, (const char* words, int length), {
    Module.page.stopped(UTF8ToString(words, length));
});

EM_JS(void, js_transcript, (const char* text, int length), {
    Module.page.transcript(UTF8ToString(text, length));
});

EM_JS(void, js_transcript_failed, (), { Module.page.transcriptFailed(); });

// An answer of the page ({ contents } bytes, { name }, or { failure }) in
// the module's memory with a NUL after it, its length and whether it is a
// failure; 0 for none.
EM_JS(char*, js_kept_moment, (int* length, int* failed), {
    const answer = Module.page.keptMoment();
    if (answer === null)
        return 0;
    const bytes = answer.failure === undefined ? answer.contents
                                               : new TextEncoder().encode(answer.failure);
    HEAP32[failed >> 2] = answer.failure === undefined ? 0 : 1;
    HEAP32[length >> 2] = bytes.length;
    const text = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, text);
    HEAPU8[text + bytes.length] = 0;
    return text;
});

// slice copies the bytes out of the module's memory, so the page may hold on to them after the
// call, when the game's text may be gone.
EM_JS(char*, js_keep_moment, (const char* text, int length, int* failure_length), {
    const failure = Module.page.keepMoment(HEAPU8.slice(text, text + length));
    if (failure === null)
        return 0;
    const bytes = new TextEncoder().encode(failure);
    HEAP32[failure_length >> 2] = bytes.length;
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    HEAPU8[copy + bytes.length] = 0;
    return copy;
});

EM_JS(void, js_drop_moment, (), { Module.page.dropMoment(); });

// Gives the new name or the failure's words through the same pointer; only the flag in failed
// tells them apart. Shifting an address right by two makes it an index into HEAP32, whose elements
// are four bytes: address 4096 is element 1024.
EM_JS(char*, js_moved_aside, (int* length, int* failed), {
    const answer = Module.page.movedAside();
    if (answer === null)
        return 0;
    const bytes = new TextEncoder().encode(answer.failure ?? answer.name);
    HEAP32[failed >> 2] = answer.failure === undefined ? 0 : 1;
    HEAP32[length >> 2] = bytes.length;
    const text = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, text);
    HEAPU8[text + bytes.length] = 0;
    return text;
});

EM_JS(void, js_tell, (const char* line, int length), {
    Module.page.tell(UTF8ToString(line, length));
});

EM_JS(void, js_continued, (const char* seed), { Module.page.continued(UTF8ToString(seed)); });
// clang-format on

struct FreeText {
    // The blocks come from _malloc in the module, so they go back through free; delete would not
    // match.
    void operator()(char* text) const { std::free(text); }
};
using Text = std::unique_ptr<char, FreeText>;

int length_of(std::string_view text) {
    return static_cast<int>(text.size());
}

int reading_index(Reading reading) {
    switch (reading) {
        case Reading::command:
            return 0;
        case Reading::answer:
            return 1;
        case Reading::leaving:
            return 2;
    }
    // Reached only by a value outside the enumerators, which goes to the page as "answer".
    return 1;
}

std::optional<PageAnswer> answer_of(char* bytes, int length, int failed) {
    // Taking ownership first frees the block on either return, and also if building the string
    // throws.
    const Text text(bytes);
    if (!text)
        return std::nullopt;
    // The length, not the NUL, ends the string, so contents with a zero byte in them arrive whole.
    return PageAnswer{failed != 0, std::string(text.get(), static_cast<std::size_t>(length))};
}

}  // namespace

// The enumerator's number picks the name in js_print's array, so the two orders must agree.
void page_print(std::string_view line, PageLineKind kind) {
    js_print(line.data(), length_of(line), static_cast<int>(kind));
}

void page_clear() {
    js_clear();
}

void page_picture(std::string_view rows, std::string_view description) {
    js_picture(rows.data(), length_of(rows), description.data(), length_of(description));
}

bool page_describes_pictures() {
    return js_describes_pictures() != 0;
}

void page_before_read(Reading reading, bool can_take_back) {
    js_before_read(reading_index(reading), can_take_back ? 1 : 0);
}

void page_awaits(Awaited::Kind kind) {
    js_awaits(kind == Awaited::Kind::store ? 1 : 0);
}

void page_game_ended() {
    js_game_ended();
}

void page_stopped(std::string_view words) {
    js_stopped(words.data(), length_of(words));
}

void page_transcript(std::string_view text) {
    js_transcript(text.data(), length_of(text));
}

void page_transcript_failed() {
    js_transcript_failed();
}

std::optional<PageAnswer> page_kept_moment() {
    int length = 0;
    int failed = 0;
    char* text = js_kept_moment(&length, &failed);
    return answer_of(text, length, failed);
}

std::optional<std::string> page_keep_moment(std::string_view text) {
    int length = 0;
    // An empty failure still comes as a one-byte block holding the NUL, so it is not mistaken for
    // success, which is null.
    const Text failure(js_keep_moment(text.data(), length_of(text), &length));
    if (!failure)
        return std::nullopt;
    return std::string(failure.get(), static_cast<std::size_t>(length));
}

void page_drop_moment() {
    js_drop_moment();
}

std::optional<PageAnswer> page_moved_aside() {
    int length = 0;
    int failed = 0;
    char* text = js_moved_aside(&length, &failed);
    return answer_of(text, length, failed);
}

void page_tell(std::string_view line) {
    js_tell(line.data(), length_of(line));
}

// Sent as decimal text because a JavaScript number holds every integer exactly only up to 2^53:
// 9007199254740993 would arrive as 9007199254740992. The temporary string lives until the call
// returns, and UTF8ToString copies it.
void page_continued(std::uint64_t seed) {
    js_continued(std::to_string(seed).c_str());
}

}  // namespace thornwallowtrail
