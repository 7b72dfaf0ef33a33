/*
 * Checks the game's text drawings against the layout rules of a console, then checks what two
 * print functions send to it. A table of named drawings feeds the general test, while tests of
 * single drawings read them directly and share small helpers that trim a line or test its
 * characters. The fixture for the print tests wires a scripted console and a scripted random
 * source into one Io, and those tests compare the console's whole recorded output with the drawing
 * itself.
 */
#include "combat/pictures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "maze/pictures.h"
#include "shell/pictures.h"
#include "shell/screens.h"
#include "support/scripted_console.h"
#include "support/scripted_random.h"
#include "surface/pictures.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAreArray;

struct Drawing {
    // Appears in failure messages and selects the one drawing that may contain tabs.
    std::string_view name;
    Picture lines;
};

const std::vector<Drawing>& every_picture() {
    // Built on the first call and kept, so the returned reference stays valid. A drawing missing
    // from this table escapes the general test.
    static const std::vector<Drawing> drawings{
        {"crash", pictures::crash},
        {"tombstone", pictures::tombstone},
        {"radio", pictures::radio},
        {"jungle", pictures::jungle},
        {"seat", pictures::seat},
        {"crossroads", pictures::crossroads},
        {"mountain", pictures::mountain},
        {"wolf", pictures::wolf},
        {"forest", pictures::forest},
        {"cabin_with_flowers", pictures::cabin_with_flowers},
        {"cabin_without_flowers", pictures::cabin_without_flowers},
        {"shotgun", pictures::shotgun},
        {"goat", pictures::goat},
        {"woodsman", pictures::woodsman},
        {"cliff", pictures::cliff},
        {"bat", pictures::bat},
        {"snake", pictures::snake},
        {"minotaur", pictures::minotaur},
        {"maze_entrance", pictures::maze_entrance},
        {"door", pictures::door},
        {"treasure", pictures::treasure},
        {"knife", pictures::knife},
        {"shield", pictures::shield},
        {"lever", pictures::lever},
        {"axe", pictures::axe},
    };
    return drawings;
}

// The width a console shows, with tab stops every eight columns.
std::size_t shown_width(std::string_view line) {
    std::size_t column = 0;
    // A tab moves to the next multiple of eight, even from a tab stop: "ab\tc" goes 1, 2, 8, 9,
    // and a tab at column 8 leads to 16.
    for (char c : line) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
    return column;
}

std::string_view trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // Both ends are inclusive, hence the + 1: in "  88  " the first is 2 and the last 3, giving
    // two characters. Tabs are kept.
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

bool only(std::string_view text, char c) {
    // Without the first check an empty line would pass, as it holds no other character either.
    return !text.empty() && text.find_first_not_of(c) == std::string_view::npos;
}

std::vector<std::string> as_strings(Picture picture) {
    return {picture.begin(), picture.end()};
}

// Leftover placeholders, blank lines, lines too wide for a console and
// characters a console may not show are all mistakes a drawing can slip in
// unnoticed, so every picture of the game is checked for them.
TEST(Pictures, EveryLineIsPrintableNonEmptyAndFitsTheConsole) {
    for (const auto& drawing : every_picture()) {
        // Only the tombstone's first line is made of tabs.
        const bool tabs_allowed = drawing.name == "tombstone";
        for (std::size_t i = 0; i < drawing.lines.size(); ++i) {
            const std::string_view line = drawing.lines[i];
            SCOPED_TRACE(std::string(drawing.name) + " line " + std::to_string(i + 1) + ": \"" +
                         std::string(line) + "\"");
            EXPECT_FALSE(line.empty());
            EXPECT_EQ(line.find("DRAFT"), std::string_view::npos);
            EXPECT_LE(shown_width(line), 80u);
            for (char c : line) {
                const bool printable = c >= ' ' && c <= '~';
                // The cast to unsigned char reports a byte above 127 as a positive code, such as
                // 195, where char is signed.
                EXPECT_TRUE(printable || (tabs_allowed && c == '\t'))
                    << "character code " << static_cast<int>(static_cast<unsigned char>(c));
            }
        }
    }
}

TEST(Pictures, RadioLinesAreAllThirteenWideWithTheirTrailingBlanks) {
    for (std::string_view line : pictures::radio) EXPECT_EQ(line.size(), 13u) << '"' << line << '"';
}

// The ground is exactly 26 carets; blanks may set it in from the left, but
// nothing may follow it.
TEST(Pictures, TombstoneStartsWithTabsReadsRipAndStandsOnTheGround) {
    const auto& stone = pictures::tombstone;
    EXPECT_TRUE(only(stone.front(), '\t')) << '"' << stone.front() << '"';

    int rip_lines = 0;
    // Each comparison adds 0 or 1, so the sum counts the matching lines and a second inscription
    // fails too.
    for (std::string_view line : stone) rip_lines += line.find("R  I  P") != std::string_view::npos;
    EXPECT_EQ(rip_lines, 1);

    const std::string_view ground = stone.back();
    // Only the left side is cut, so a trailing blank makes the strings differ. An entirely blank
    // last line makes substr throw, which also fails the test.
    EXPECT_EQ(ground.substr(ground.find_first_not_of(' ')), std::string(26, '^'));
}

TEST(Pictures, MazeEntranceIsFramedByColumnsOfEights) {
    for (std::string_view line : pictures::maze_entrance) {
        const std::string_view framed = trimmed(line);
        // Must stop the test here, since front() and back() are undefined on an empty view.
        ASSERT_FALSE(framed.empty());
        EXPECT_EQ(framed.front(), '8') << line;
        EXPECT_EQ(framed.back(), '8') << line;
    }
}

TEST(Pictures, TreasureOpensAndClosesWithRowsOfAsterisks) {
    EXPECT_TRUE(only(trimmed(pictures::treasure.front()), '*')) << pictures::treasure.front();
    EXPECT_TRUE(only(trimmed(pictures::treasure.back()), '*')) << pictures::treasure.back();
}

class PicturesOnScreen : public ::testing::Test {
protected:
    // Members are built in this order, so the console and the random source exist before io
    // receives them.
    ScriptedConsole console;
    ScriptedRandom random;
    Io io{console, random};
};

TEST_F(PicturesOnScreen, PlanePrintsTheCrashBetweenTwoEmptyLines) {
    print_plane(io);
    std::vector<std::string> expected{""};
    for (std::string_view line : pictures::crash) expected.emplace_back(line);
    expected.emplace_back("");
    EXPECT_THAT(console.output(), ElementsAreArray(expected));
}

TEST_F(PicturesOnScreen, DeadPrintsTheTombstoneAloneWithNoEmptyLineAround) {
    print_dead(io);
    EXPECT_THAT(console.output(), ElementsAreArray(as_strings(pictures::tombstone)));
}

}  // namespace
}  // namespace thornwallowtrail::test
