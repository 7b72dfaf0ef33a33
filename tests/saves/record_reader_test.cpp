/*
 * Checks how a save's text becomes a game record and which texts are turned away. The accepting
 * tests read a record and write it back through saved_game_text, so member order, number spelling
 * and unknown members are checked across both directions at once. The refusing tests change one
 * member of a valid new game, and the thrown message is compared word for word. The last test
 * leaves game records aside and feeds the bare JSON parser a directory of sample files.
 */
#include "saves/record_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "saves/saved_game_format.h"
#include "support/session.h"

namespace thornwallowtrail::test {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::StartsWith;

const std::string kNewGame =
    R"({"score": 0, "score_elements": {}, "life": 10, "items": {}, "game_status": {}, )"
    R"("current_class": "InitialScene"})";

// The new game's record with one member set to the given JSON text.
std::string with(const std::string& key, const std::string& value) {
    // An existing key keeps its place and a new one such as "deep" goes to the end, because the
    // JSON type is the ordered one. The value passes through the library's own parser first, so it
    // must be JSON the library can hold; 1e400 would throw here, which is why that case is written
    // out as raw text instead.
    Json record = Json::parse(kNewGame);
    record[key] = Json::parse(value);
    return record.dump();
}

std::string without(const std::string& key) {
    Json record = Json::parse(kNewGame);
    record.erase(key);
    return record.dump();
}

// nested(2) gives "[[]]", so the argument is the number of arrays open at the innermost point.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Turns the outcome into a string so that a table can compare it: the message if read_record
// throws, "accepted" if it doesn't. Only std::runtime_error is caught. An exception of another
// kind, including one of the JSON library's own, passes through and fails the test.
std::string refusal(const std::string& text) {
    try {
        read_record(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "accepted";
}

TEST(RecordReader, ReadsTheRecordInTheFilesOrderAndWritesItBackUnchanged) {
    // Written exactly in the saved form, with one space after each colon and comma, so the text
    // can serve as both the input and the expected output.
    const std::string saved =
        R"({"score": 2, "score_elements": {"take batteries out": true}, "life": 10, )"
        R"("items": {"radio": true, "batteries": false}, "game_status": )"
        R"({"radio_has_batteries": false, "giant_humour": 2}, "current_class": "InTree"})";
    const GameState state = read_record(saved);
    EXPECT_EQ(state.score, 2);
    EXPECT_EQ(*state.game_status.find("giant_humour"), FlagValue{std::int64_t{2}});
    EXPECT_EQ(state.current_class, "InTree");
    EXPECT_EQ(saved_game_text(state), saved);
}

TEST(RecordReader, KeepsUnknownMembersInTheirPlaceInTheSavedForm) {
    // The input is untidy on purpose: uneven spaces, a line break, one "é" as an escape and
    // another as raw UTF-8. Writing evens out the spacing and escapes both letters alike, but 1.50
    // and the 30-digit number must come back digit for digit, which a trip through a double would
    // not allow.
    const GameState state = read_record(
        "  {\"current_class\":\"Cave\",\"extra\" : [1.50, {\"b\":null,\"a\":\"\\u00e9\"}],\n"
        "\"big\": 123456789012345678901234567890,"
        "\"life\":-3,\"score\":7,\"items\":{},\"game_status\":{},\"score_elements\":{},"
        "\"\xf0\x9f\x98\x80\":\"\xc3\xa9\"} \n");
    EXPECT_THAT(state.member_order,
                ::testing::ElementsAre("current_class", "extra", "big", "life", "score", "items",
                                       "game_status", "score_elements", "\xf0\x9f\x98\x80"));
    EXPECT_EQ(saved_game_text(state),
              R"({"current_class": "Cave", "extra": [1.50, {"b": null, "a": "\u00e9"}], )"
              R"("big": 123456789012345678901234567890, )"
              R"("life": -3, "score": 7, "items": {}, "game_status": {}, "score_elements": {}, )"
              R"("\ud83d\ude00": "\u00e9"})");
}

// A name given twice keeps the place it was first given, with the value
// given last, at the top and inside each map alike.
TEST(RecordReader, ARepeatedNameKeepsItsFirstPlaceAndItsLastValue) {
    // The earlier values of "radio" (1) and "giant_humour" (true) have the wrong type and would be
    // refused if they stood alone. The record is still accepted, so the type rules apply to the
    // value that remains after repeats are settled.
    const GameState state = read_record(
        R"({"score": 1, "life": 10, "x": 1, "score_elements": {}, "current_class": "InTree", )"
        R"("items": {"radio": 1, "knife": true, "radio": false}, "x": [2], )"
        R"("game_status": {"giant_humour": true, "wolf_dead": true, "giant_humour": 3}, )"
        R"("score": 5})");
    EXPECT_EQ(state.score, 5);
    EXPECT_EQ(saved_game_text(state),
              R"({"score": 5, "life": 10, "x": [2], "score_elements": {}, )"
              R"("current_class": "InTree", "items": {"radio": false, "knife": true}, )"
              R"("game_status": {"giant_humour": 3, "wolf_dead": true}})");
}

TEST(RecordReader, AcceptsTheLimitsOfEachWholeNumber) {
    EXPECT_EQ(read_record(with("life", "-2147483648")).life, -2147483648);
    EXPECT_EQ(read_record(with("score", "2147483647")).score, 2147483647);
    // This flag is held as a 64-bit integer but accepted only from 0 to 2147483647, so both ends
    // of that range are tried here.
    const GameState moody = read_record(with("game_status", R"({"giant_humour": 2147483647})"));
    EXPECT_EQ(std::get<std::int64_t>(*moody.game_status.find("giant_humour")), 2147483647);
    EXPECT_NO_THROW(read_record(with("game_status", R"({"giant_humour": 0})")));
}

TEST(RecordReader, AcceptsNestingUpTo64Levels) {
    EXPECT_NO_THROW(read_record(with("deep", nested(63))));  // the record itself is a level
}

TEST(RecordReader, RefusesARecordTheGameCannotTrust) {
    // Byte positions count from 1, and input that stops early is reported one past its end: the
    // ten bytes of the cut-off score give byte 11. The NUL case passes its length, since the
    // string would otherwise end before that byte. nested(64) inside the record makes 65 levels,
    // one too many. 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, so the range has
    // to be checked before narrowing. 10.0 is refused although its value is whole.
    const struct {
        std::string text;
        std::string refusal;
    } cases[] = {
        {"[]", "not a JSON object"},
        {"{\"score\": ", "not JSON: unexpected end of input at byte 11"},
        {std::string("{}\0", 3), "not JSON: NUL byte at byte 3"},
        {R"({"score": 0, "life": 1e400})", "a number is too large"},
        {with("deep", nested(64)), "nested deeper than 64 levels"},
        {without("score"), "'score' is missing"},
        {without("game_status"), "'game_status' is missing"},
        {without("current_class"), "'current_class' is missing"},
        {with("life", "true"), "'life' is not a whole number"},
        {with("life", "3.9"), "'life' is not a whole number"},
        {with("life", "10.0"), "'life' is not a whole number"},
        {with("score", "\"7\""), "'score' is not a whole number"},
        {with("score", "4294967297"), "'score' is outside -2147483648 to 2147483647"},
        {with("life", "-2147483649"), "'life' is outside -2147483648 to 2147483647"},
        {with("life", "18446744073709551615"), "'life' is outside -2147483648 to 2147483647"},
        {with("items", "[]"), "'items' is not an object"},
        {with("score_elements", "null"), "'score_elements' is not an object"},
        {with("items", R"({"radio": 1})"), R"('items' entry "radio" is not true or false)"},
        {with("score_elements", R"({"climb": "yes"})"),
         R"('score_elements' entry "climb" is not true or false)"},
        {with("game_status", R"({"wolf_dead": 0})"),
         R"('game_status' entry "wolf_dead" is not true or false)"},
        {with("game_status", R"({"giant_humour": true})"),
         R"('game_status' entry "giant_humour" is not a whole number)"},
        {with("game_status", R"({"giant_humour": -1})"),
         R"('game_status' entry "giant_humour" is outside 0 to 2147483647)"},
        {with("game_status", R"({"giant_humour": 4294967297})"),
         R"('game_status' entry "giant_humour" is outside 0 to 2147483647)"},
        {with("current_class", "5"), "'current_class' is not a string"},
        {with("current_class", "\"BaseScene\""),
         R"('current_class' names no scene a game can resume in: "BaseScene")"},
        {with("current_class", "\"MazeScene\""),
         R"('current_class' names no scene a game can resume in: "MazeScene")"},
        {with("current_class", "\"initialscene\""),
         R"('current_class' names no scene a game can resume in: "initialscene")"},
    };
    // The input is printed on a mismatch, because the cases have no names of their own.
    for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.refusal) << c.text;
}

// Files of the public JSON parsing test suite: y_ must parse, n_ must be
// reported as not JSON, i_ may go either way but must not crash or hang.
TEST(RecordReader, ParsesExactlyTheJsonTestSuite) {
    const std::filesystem::path suite = JSON_TEST_SUITE_DIR;
    if (!std::filesystem::is_directory(suite)) {
        // CI asks for the suite: there a missing one must not pass unseen.
        if (JSON_TEST_SUITE_REQUIRED)
            FAIL() << "no test suite at " << suite;
        // Both FAIL and GTEST_SKIP return from the test, so a required suite that is missing never
        // gets as far as being skipped.
        GTEST_SKIP() << "no test suite at " << suite;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        const std::string text = contents(entry.path());
        std::string refusal;
        // Calls parse_json and not read_record, since a valid sample may be any JSON value and
        // need not hold a game's members.
        try {
            (void)parse_json(text);
        } catch (const std::runtime_error& e) {
            refusal = e.what();
        }
        ++files;
        if (name.starts_with("y_")) {
            EXPECT_EQ(refusal, "") << name;
        } else if (name.starts_with("n_")) {
            // Only the start of the message is compared, as the reason and the byte position
            // differ from file to file.
            EXPECT_THAT(refusal, StartsWith("not JSON: ")) << name;
        }
    }
    // With an empty directory the loop would check nothing and the test would pass, so at least
    // one file must have been seen.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace thornwallowtrail::test
