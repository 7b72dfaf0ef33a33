#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/screens.h"
#include "support/every_picture.h"
#include "support/scripted_console.h"
#include "support/scripted_random.h"
#include "surface/plane.h"

namespace thornwallowtrail::test {
namespace {

using ::testing::ElementsAreArray;

// The width a console shows, with tab stops every eight columns.
std::size_t shown_width(std::string_view line) {
    std::size_t column = 0;
    for (char c : line) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
    return column;
}

std::string_view trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

bool only(std::string_view text, char c) {
    return !text.empty() && text.find_first_not_of(c) == std::string_view::npos;
}

std::vector<std::string> as_strings(const Picture& picture) {
    return {picture.begin(), picture.end()};
}

// Leftover placeholders, blank lines, lines too wide for a console and
// characters a console may not show are all mistakes a drawing can slip in
// unnoticed, so every picture of the game is checked for them.
TEST(Pictures, EveryLineIsPrintableNonEmptyAndFitsTheConsole) {
    for (const auto& drawing : every_picture()) {
        // Only the tombstone's first line is made of tabs.
        const bool tabs_allowed = drawing.name == "tombstone";
        for (std::size_t i = 0; i < drawing.picture.size(); ++i) {
            const std::string_view line = drawing.picture.rows()[i];
            SCOPED_TRACE(std::string(drawing.name) + " line " + std::to_string(i + 1) + ": \"" +
                         std::string(line) + "\"");
            EXPECT_FALSE(line.empty());
            EXPECT_EQ(line.find("DRAFT"), std::string_view::npos);
            EXPECT_LE(shown_width(line), 80u);
            for (char c : line) {
                const bool printable = c >= ' ' && c <= '~';
                EXPECT_TRUE(printable || (tabs_allowed && c == '\t'))
                    << "character code " << static_cast<int>(static_cast<unsigned char>(c));
            }
        }
    }
}

// A reader speaks the description where the picture stands: each says in one
// line of printable text what its picture shows, and no two pictures (the
// cabin with and without its flowers) sound alike.
TEST(Pictures, EveryPictureHasItsOwnShortPrintableDescription) {
    std::set<std::string_view> seen;
    for (const auto& drawing : every_picture()) {
        const std::string_view words = drawing.picture.description();
        SCOPED_TRACE(std::string(drawing.name) + ": \"" + std::string(words) + "\"");
        EXPECT_FALSE(words.empty());
        EXPECT_LE(words.size(), kMaxPictureDescription);
        for (char c : words) EXPECT_TRUE(c >= ' ' && c <= '~') << static_cast<int>(c);
        EXPECT_TRUE(seen.insert(words).second) << "described like another picture";
        EXPECT_EQ(described(drawing.picture), "[Picture: " + std::string(words) + "]");
    }
}

// What the compile-time check of every description accepts.
TEST(Pictures, ADescriptionIsOneLineOfOneTo120PrintableCharacters) {
    const struct {
        std::string text;
        bool fits;
    } cases[] = {
        {"A wolf.", true},
        {std::string(120, 'a'), true},
        {"", false},
        {std::string(121, 'a'), false},
        {"A wolf.\nA goat.", false},
        {"A\twolf.", false},
        {"A wolf\x7f", false},
        {"A wolf \xc3\xa9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fits_picture_description(c.text), c.fits) << c.text;
}

TEST(Pictures, RadioLinesAreAllThirteenWideWithTheirTrailingBlanks) {
    for (std::string_view line : pictures::radio) EXPECT_EQ(line.size(), 13u) << '"' << line << '"';
}

// The ground is exactly 26 carets; blanks may set it in from the left, but
// nothing may follow it.
TEST(Pictures, TombstoneStartsWithTabsReadsRipAndStandsOnTheGround) {
    const auto stone = pictures::tombstone.rows();
    EXPECT_TRUE(only(stone.front(), '\t')) << '"' << stone.front() << '"';

    int rip_lines = 0;
    for (std::string_view line : stone) rip_lines += line.find("R  I  P") != std::string_view::npos;
    EXPECT_EQ(rip_lines, 1);

    const std::string_view ground = stone.back();
    EXPECT_EQ(ground.substr(ground.find_first_not_of(' ')), std::string(26, '^'));
}

TEST(Pictures, MazeEntranceIsFramedByColumnsOfEights) {
    for (std::string_view line : pictures::maze_entrance) {
        const std::string_view framed = trimmed(line);
        ASSERT_FALSE(framed.empty());
        EXPECT_EQ(framed.front(), '8') << line;
        EXPECT_EQ(framed.back(), '8') << line;
    }
}

TEST(Pictures, TreasureOpensAndClosesWithRowsOfAsterisks) {
    const auto treasure = pictures::treasure.rows();
    EXPECT_TRUE(only(trimmed(treasure.front()), '*')) << treasure.front();
    EXPECT_TRUE(only(trimmed(treasure.back()), '*')) << treasure.back();
}

class PicturesOnScreen : public ::testing::Test {
protected:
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
