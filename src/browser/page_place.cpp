#include "browser/page_place.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace thornwallowtrail {

namespace {

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using Text = std::unique_ptr<char, FreeText>;

// Each hands back memory the caller frees: the bytes asked for, or what went
// wrong with `failed` set, or 0 for nothing (nothing kept, nothing wrong).
// clang-format off
EM_ASYNC_JS(char*, page_read_place, (int* length, int* failed), {
    const answer = await Module.page.readPlace();
    if (answer === null)
        return 0;
    HEAP32[failed >> 2] = answer.failure === undefined ? 0 : 1;
    const bytes = answer.failure === undefined ? answer.contents : new TextEncoder().encode(answer.failure);
    HEAP32[length >> 2] = bytes.length;
    return Module.page.toModule(bytes);
});

// Hands the place over and returns at once: the page writes it while the
// game reads the next command, and tells a failure at the next write.
EM_JS(char*, page_keep_place, (const char* text, int length), {
    const failure = Module.page.keepPlace(HEAPU8.slice(text, text + length));
    return failure === null ? 0 : Module.page.toModule(new TextEncoder().encode(failure));
});

EM_ASYNC_JS(char*, page_drop_place, (), {
    const failure = await Module.page.dropPlace();
    return failure === null ? 0 : Module.page.toModule(new TextEncoder().encode(failure));
});

EM_ASYNC_JS(char*, page_set_place_aside, (int* failed), {
    const answer = await Module.page.setPlaceAside();
    HEAP32[failed >> 2] = answer.failure === undefined ? 0 : 1;
    return Module.page.toModule(new TextEncoder().encode(answer.failure ?? answer.name));
});

EM_JS(void, page_tell, (const char* line), { Module.page.tell(UTF8ToString(line)); });

EM_JS(void, page_continued, (const char* seed), { Module.page.continued(UTF8ToString(seed)); });
// clang-format on

}  // namespace

std::optional<std::string> PagePlace::read() {
    int length = 0;
    int failed = 0;
    const Text text(page_read_place(&length, &failed));
    if (!text)
        return std::nullopt;
    std::string bytes(text.get(), static_cast<std::size_t>(length));
    if (failed != 0)
        throw std::runtime_error(bytes);
    return bytes;
}

void PagePlace::write(std::string_view text) {
    const Text failure(page_keep_place(text.data(), static_cast<int>(text.size())));
    if (failure)
        throw std::runtime_error(failure.get());
}

void PagePlace::remove() {
    const Text failure(page_drop_place());
    if (failure)
        throw std::runtime_error(failure.get());
}

std::string PagePlace::set_aside() {
    int failed = 0;
    const Text answer(page_set_place_aside(&failed));
    if (failed != 0)
        throw std::runtime_error(answer.get());
    return answer.get();
}

void tell_page(const std::string& line) {
    page_tell(line.c_str());
}

void tell_page_continued(std::uint64_t seed) {
    page_continued(std::to_string(seed).c_str());
}

}  // namespace thornwallowtrail
