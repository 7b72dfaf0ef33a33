/*
 * Forwards the game's output to the page through the page hooks, tagging each line with the
 * PageLineKind it was printed as.
 */
#include "browser/browser_console.h"

#include <string>

#include "browser/page_hooks.h"

namespace thornwallowtrail {

void BrowserConsole::print(std::string_view line) {
    page_print(line, PageLineKind::prose);
}

void BrowserConsole::print_drawn(std::string_view line) {
    page_print(line, PageLineKind::drawn);
}

void BrowserConsole::print_laid_out(std::string_view line) {
    page_print(line, PageLineKind::laid_out);
}

// Rows "ab" and "cd" go over as one string, "ab\ncd", which the hook splits again at the line
// ends.
void BrowserConsole::show_picture(const Picture& picture) {
    std::string rows;
    for (std::string_view row : picture.rows()) {
        if (!rows.empty())
            rows.push_back('\n');
        rows.append(row);
    }
    page_picture(rows, picture.description());
}

void BrowserConsole::clear() {
    page_clear();
}

void BrowserConsole::before_read(Reading reading, bool can_take_back) {
    page_before_read(reading, can_take_back);
}

void PictureSetting::show_picture(const Picture& picture) {
    // Asked anew for each picture, so a changed setting counts from the next one.
    if (page_describes_pictures())
        inner().print(described(picture));
    else
        inner().show_picture(picture);
}

bool PageTranscript::write(std::string_view text) {
    page_transcript(text);
    return true;
}

}  // namespace thornwallowtrail
