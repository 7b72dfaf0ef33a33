/*
 * Pins down the exact text a game is saved as, because a saved file has to read back to the same
 * record. The first tests build records by hand and compare the whole line, covering member order,
 * flags and unknown members. The later ones go below that to string escaping and to rewriting
 * arbitrary JSON text in the same form.
 */
#include "saves/saved_game_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "saves/record_members.h"

namespace thornwallowtrail::test {
namespace {

GameState saved_in(std::string_view scene) {
    GameState state = new_record();
    state.set_current_class(scene);
    return state;
}

TEST(SavedGameFormat, WritesANewGameAsOneExactLine) {
    EXPECT_EQ(saved_game_text(saved_in("InitialScene")),
              R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, "game_status": {}, )"
              R"("current_class": "InitialScene"})");
}

TEST(SavedGameFormat, WritesMapsInTheOrderTheirKeysWereFirstAdded) {
    GameState state = saved_in("InTree");
    state.score = 2;
    state.score_elements.set("take batteries out", true);
    state.items.set("radio", true);
    state.items.set("batteries", true);
    // Setting a key again replaces its value where it stands, so "batteries" appears once, as
    // false.
    state.items.set("batteries", false);
    state.game_status.set("radio_has_batteries", false);
    EXPECT_EQ(saved_game_text(state),
              R"({"score": 2, "score_elements": {"take batteries out": true}, "life": 10, )"
              R"("items": {"radio": true, "batteries": false}, )"
              R"("game_status": {"radio_has_batteries": false}, "current_class": "InTree"})");
}

TEST(SavedGameFormat, WritesWholeNumberFlagsNegativeLifeAndUnknownMembersInPlace) {
    GameState state = new_record();
    state.life = -2;
    state.game_status.set("giant_humour", std::int64_t{3});
    state.game_status.set("wolf_dead", true);
    // An unknown member needs two entries: its name here, which gives its place, and its JSON text
    // in unknown_members, which is written out as it stands.
    state.member_order = {"current_class", "extra", "score",      "score_elements",
                          "life",          "items", "game_status"};
    state.current_class = "Ogre";
    state.unknown_members.set("extra", R"([1, {"a": null}])");
    EXPECT_EQ(saved_game_text(state),
              R"({"current_class": "Ogre", "extra": [1, {"a": null}], "score": 0, )"
              R"("score_elements": {}, "life": -2, "items": {}, )"
              R"("game_status": {"giant_humour": 3, "wolf_dead": true}})");
}

TEST(SavedGameFormat, RefusesARecordThatWouldLoseAMember) {
    GameState state = new_record();
    // The name has a place in the order but no value anywhere. Writing must throw, as leaving the
    // name out would drop a member silently.
    state.member_order.push_back("lost");
    EXPECT_THROW(saved_game_text(state), std::logic_error);
}

TEST(SavedGameFormat, EscapesEverythingOutsidePrintableAscii) {
    // The third text passes its length because it begins with a NUL. DEL (7f) is ASCII but not
    // printable, so it is escaped, while "/" is left alone. For the first surrogate pair, U+1F600
    // less 0x10000 is 0xF600; its upper ten bits, 0x3D, give d83d and its lower ten, 0x200, give
    // de00.
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"say \"hi\" \\ a/b ~", R"("say \"hi\" \\ a/b ~")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x00\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
        {"cl\xc3\xa9 \xe2\x82\xac", R"("cl\u00e9 \u20ac")"},
        {"\xef\xbf\xbf", R"("\uffff")"},
        // Beyond U+FFFF: a surrogate pair.
        {"\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},
        {"\xf4\x8f\xbf\xbf", R"("\udbff\udfff")"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.written) << c.text;
}

TEST(SavedGameFormat, WritesEachByteOutsideWellFormedUtf8AsTheReplacementCharacter) {
    // One replacement is written per bad byte, not per bad sequence: the three bytes of an encoded
    // surrogate give three. A good byte after a bad one survives, as "(" does after c3. The first
    // text is split in two because "b" would otherwise be read as another digit of the hex escape.
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"a\xff"
         "b",
         R"("a\ufffdb")"},
        {"\xc3", R"("\ufffd")"},                                // cut short at the end
        {"\xc3(", R"("\ufffd(")"},                              // lead byte without continuation
        {"\xc0\xaf", R"("\ufffd\ufffd")"},                      // overlong slash
        {"\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},            // overlong, three bytes
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // beyond U+10FFFF
        {"\x80\xc3\xa9", R"("\ufffd\u00e9")"},                  // stray continuation byte
    };
    for (const auto& c : cases) {
        const std::string written = json_string(c.text);
        EXPECT_EQ(written, c.written);
        // Whatever bytes went in, the result must still be a JSON string that a parser accepts.
        EXPECT_TRUE(nlohmann::json::accept(written)) << written;
    }
}

// Numbers keep the text they were written with: the library's own would
// round a long one to a double.
TEST(SavedGameFormat, WritesAnyParsedValueInTheSameFormWithNumbersAsWritten) {
    // Keys keep the order they came in ("z" before "a", "k2" before "k1") and spacing is evened
    // out. Strings are decoded and escaped afresh, so "\/" comes back as a plain "/".
    EXPECT_EQ(saved_form_of(
                  R"({"z":[1,-2,3.5,1e100,1.0,18446744073709551615,null,true,"x\u00e9\/"],"a":{},)"
                  R"("m":[ ],"n":{"k2":{"\ud83d\ude00":false},"k1":""},)"
                  "\n \"big\" :\t[123456789012345678901234567890, -0, 1E+2, 0.10] }"),
              R"({"z": [1, -2, 3.5, 1e100, 1.0, 18446744073709551615, null, true, "x\u00e9/"], )"
              R"("a": {}, "m": [], "n": {"k2": {"\ud83d\ude00": false}, "k1": ""}, )"
              R"("big": [123456789012345678901234567890, -0, 1E+2, 0.10]})");
    EXPECT_EQ(saved_form_of(R"( "a\"b\\" )"), R"("a\"b\\")");
}

}  // namespace
}  // namespace thornwallowtrail::test
