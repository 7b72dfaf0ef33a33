/*
 * Writes a kept place as one line of JSON, reads it back, and supplies the default keeping and
 * recovery for a PlaceStore. One template writes both KeptPlace and PlaceSnapshot, which differ in
 * how they hold their screen lines, so the two give the same form. With a limit, the whole text is
 * tried first and old lines are left out only if it is too long. Reading validates the text, sorts
 * its members by name and converts them in turn, and a std::runtime_error from any step reaches
 * recover_place, which reports it as an outcome.
 */
#include "saves/kept_place.h"

#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>

#include "saves/record_reader.h"
#include "saves/saved_game_format.h"

namespace saved_forms {

using thornwallowtrail::fits_picture_description;
using thornwallowtrail::GameState;
using thornwallowtrail::KeptPlace;
using thornwallowtrail::LineKind;
using thornwallowtrail::PlaceSnapshot;
using thornwallowtrail::ScreenLine;
using thornwallowtrail::ScreenRecorder;

namespace {

using Json = nlohmann::json;

// Raised when the form changes, so an older game refuses a newer place.
constexpr int kFormVersion = 1;

struct KindName {
    LineKind kind;
    std::string_view name;
};
// Written by kind and read by name, so each kind and each name may stand here only once; a second
// row with the same one would never be found.
constexpr std::array<KindName, 4> kKindNames{{
    {LineKind::prose, "prose"},
    {LineKind::drawn, "drawn"},
    {LineKind::laid_out, "laid out"},
    {LineKind::picture, "picture"},
}};

[[noreturn]] void fail(const std::string& description) {
    throw std::runtime_error(description);
}

std::string_view kind_name(LineKind kind) {
    for (const KindName& k : kKindNames) {
        if (k.kind == kind)
            return k.name;
    }
    return "prose";
}

std::uint64_t whole_number(std::string_view key, const Json& value) {
    // The largest value named in the message still parses as unsigned. One more,
    // 18446744073709551616, no longer fits and becomes a floating-point number, so it is refused
    // rather than rounded or wrapped.
    if (!value.is_number_unsigned())
        fail("'" + std::string(key) + "' is not a whole number from 0 to 18446744073709551615");
    return value.get<std::uint64_t>();
}

std::vector<ScreenLine> screen_lines(const Json& value) {
    // The type and the length are settled before any line is built, so an overlong list costs no
    // copying of its texts.
    if (!value.is_array())
        fail("'screen' is not a list");
    // Room for more than the recorder keeps, as a later version might keep more.
    if (value.size() > 2 * ScreenRecorder::kMaxLines)
        fail("'screen' holds more than " + std::to_string(2 * ScreenRecorder::kMaxLines) +
             " lines");
    std::vector<ScreenLine> lines;
    for (const Json& line : value) {
        if (!line.is_array() || line.size() < 2 || !line[0].is_string() || !line[1].is_string())
            fail("a line of 'screen' is not a kind and a text");
        const std::string& name = line[0].get_ref<const std::string&>();
        auto kind = std::find_if(kKindNames.begin(), kKindNames.end(),
                                 [&](const KindName& k) { return k.name == name; });
        if (kind == kKindNames.end())
            fail("a line of 'screen' is of no kind the game knows: " + json_string(name));
        // The name was only referred to, but the text is copied, so the result does not depend on
        // the parsed JSON staying alive.
        ScreenLine shown{kind->kind, line[1].get<std::string>()};
        // A picture is its description and then its rows.
        if (shown.kind == LineKind::picture) {
            if (line.size() != 3 || !line[2].is_array())
                fail("a picture of 'screen' is not a description and its rows");
            // Only a picture's text has to pass this test; the text of the other kinds is taken as
            // it is, even when empty.
            if (!fits_picture_description(shown.text))
                fail("a picture of 'screen' has no description of 1 to 120 printable characters");
            for (const Json& row : line[2]) {
                if (!row.is_string())
                    fail("a row of a picture of 'screen' is not a text");
                shown.rows.push_back(row.get<std::string>());
            }
        } else if (line.size() != 2) {
            fail("a line of 'screen' is not a kind and a text");
        }
        lines.push_back(std::move(shown));
    }
    return lines;
}

}  // namespace

namespace {

void append_line(std::string& out, const ScreenLine& line) {
    out += '[';
    out += json_string(kind_name(line.kind));
    out += ", ";
    out += json_string(line.text);
    if (line.kind == LineKind::picture) {
        out += ", [";
        for (std::size_t i = 0; i < line.rows.size(); ++i) {
            out += i == 0 ? "" : ", ";
            out += json_string(line.rows[i]);
        }
        out += ']';
    }
    out += ']';
}

// The members before the screen's lines; the record's text follows them.
std::string place_head(bool same_scene, std::uint64_t seed, std::uint64_t random_state) {
    // The numbers are written as bare digits, since whole_number refuses a quoted one. The head
    // ends inside the open list, which place_text closes after the last line.
    return "{\"kept_place\": " + std::to_string(kFormVersion) +
           ", \"seed\": " + std::to_string(seed) + ", \"random\": " + std::to_string(random_state) +
           ", \"same_scene\": " + (same_scene ? "true" : "false") + ", \"screen\": [";
}

// `line_of` gives the ScreenLine of each element of `screen`.
template <class Lines, class LineOf>
std::string place_text(const GameState& record, bool same_scene, std::uint64_t seed,
                       std::uint64_t random_state, const Lines& screen, LineOf line_of) {
    std::string out = place_head(same_scene, seed, random_state);
    bool first = true;
    for (const auto& line : screen) {
        // The separator goes before each line but the first, so an empty screen gives [] and no
        // comma is left at the end.
        out += first ? "" : ", ";
        first = false;
        append_line(out, line_of(line));
    }
    out += "], \"game\": ";
    // The record goes in as it stands, so the scene it names is whatever the caller has already
    // set in it.
    out += saved_game_text(record);
    out += '}';
    return out;
}

const ScreenLine& line_of_snapshot(const std::shared_ptr<const ScreenLine>& line) {
    // Refers to the line the snapshot shares, without copying it; the pointer must not be null.
    return *line;
}

}  // namespace

std::string kept_place_text(const KeptPlace& place) {
    // The lambda spells out its reference return type, as a deduced one would copy every line
    // before it is written.
    return place_text(place.record, place.same_scene, place.seed, place.random_state, place.screen,
                      [](const ScreenLine& line) -> const ScreenLine& { return line; });
}

std::string kept_place_text(const PlaceSnapshot& place) {
    return place_text(place.record, place.same_scene, place.seed, place.random_state, place.screen,
                      line_of_snapshot);
}

// The oldest lines go first: the newest are what the player saw last.
std::optional<std::string> kept_place_text_within(const PlaceSnapshot& place, std::size_t limit) {
    std::string whole = kept_place_text(place);
    if (whole.size() <= limit)
        return whole;
    // Reached only when the whole text is too long. These are the parts that cannot be left out,
    // and if they alone exceed the limit there is nothing worth writing.
    std::size_t size = place_head(place.same_scene, place.seed, place.random_state).size() +
                       std::string_view("], \"game\": }").size() +
                       saved_game_text(place.record).size();
    if (size > limit)
        return std::nullopt;
    // Each line with the ", " before it; the first has none, which leaves
    // room to spare.
    auto first = place.screen.end();
    // With 100 bytes of fixed parts, four lines of 48 bytes and a limit of 210, the whole text has
    // 298 bytes. Each line counts as 50, so the size goes to 150 and 200, and a third line would
    // make it 250. The two newest lines stay, in 198 bytes.
    while (first != place.screen.begin()) {
        std::string line;
        append_line(line, **std::prev(first));
        if (size + line.size() + 2 > limit)
            break;
        size += line.size() + 2;
        --first;
    }
    // Copies pointers, not lines, and keeps their order. The parentheses matter: braces would make
    // a vector holding the two iterators themselves.
    return place_text(place.record, place.same_scene, place.seed, place.random_state,
                      std::vector(first, place.screen.end()), line_of_snapshot);
}

KeptPlace read_kept_place(std::string_view text) {
    if (!check_json(text))
        fail("not a JSON object");
    // In the text's order; the last of a repeated name, as the parser keeps it.
    std::map<std::string, std::string_view, std::less<>> texts;
    for (auto& [key, value_text] : object_members(text)) {
        if (key != "kept_place" && key != "seed" && key != "random" && key != "same_scene" &&
            key != "screen" && key != "game")
            fail("'" + key + "' is no member of a kept place");
        // Assigning, unlike emplace, replaces an earlier value, which is what makes the last of a
        // repeated name count.
        texts[std::move(key)] = value_text;
    }
    // Must come before the first use of `value`, which follows the result of find without
    // comparing it to the end.
    for (std::string_view key : {"kept_place", "seed", "random", "same_scene", "screen", "game"}) {
        if (!texts.contains(key))
            fail("'" + std::string(key) + "' is missing");
    }
    // Each small enough to build; the game is read as a saved game is, but
    // not checked again: it is the bulk of the text just checked.
    auto value = [&texts](std::string_view key) { return parse_json(texts.find(key)->second); };
    // A value of another type, such as the string "1", compares as unequal and is refused here
    // too.
    if (value("kept_place") != kFormVersion)
        fail("it was kept by a version of the game that keeps it differently");
    const Json same_scene = value("same_scene");
    if (!same_scene.is_boolean())
        fail("'same_scene' is not true or false");
    KeptPlace place;
    place.seed = whole_number("seed", value("seed"));
    place.random_state = whole_number("random", value("random"));
    place.same_scene = same_scene.get<bool>();
    place.screen = screen_lines(value("screen"));
    try {
        // Errors from the record's reader are given a prefix below, so that the player can tell a
        // bad game from a bad seed or screen.
        place.record = read_checked_record(texts.find("game")->second);
    } catch (const std::runtime_error& e) {
        fail(std::string("its game: ") + e.what());
    }
    return place;
}

}  // namespace saved_forms

namespace thornwallowtrail {

void PlaceStore::keep(PlaceSnapshot place) {
    // Forgets the failure of the place before this one, which no longer matters once a newer place
    // is handed over.
    newest_failure_.reset();
    try {
        if (std::optional<std::string> text = kept_place_text_within(place, kMaxKeptPlaceSize)) {
            write(*text);
            return;
        }
        // The older place goes before the error is thrown, so a later start does not resume from
        // one long out of date.
        remove();
        throw std::runtime_error(std::string(kPlaceTooLarge));
    } catch (const std::runtime_error& e) {
        // Stored as text, since the exception ends with this handler while finish may be called
        // much later.
        newest_failure_ = e.what();
        throw;
    }
}

void PlaceStore::finish() {
    if (newest_failure_)
        throw std::runtime_error(*newest_failure_);
}

Recovery recover_place(PlaceStore& store) {
    using Outcome = Recovery::Outcome;
    std::optional<std::string> text;
    try {
        text = store.read();
        if (!text || text->empty())
            return {};
        // Parsed inside the try, so a refused text takes the same way out as a failed read.
        return {Outcome::found, read_kept_place(*text), {}, {}};
    } catch (const PlaceUnreachable& e) {
        // Has to come ahead of the broader handler below. Here the store is not asked to move
        // anything.
        return {Outcome::unreachable, std::nullopt, e.what(), {}};
    } catch (const std::runtime_error& e) {
        try {
            // If moving fails, the original reason is kept and the new error goes into `aside`, so
            // the caller can tell the player both.
            return {Outcome::set_aside, std::nullopt, e.what(), store.set_aside()};
        } catch (const std::runtime_error& again) {
            return {Outcome::left, std::nullopt, e.what(), again.what()};
        }
    }
}

}  // namespace thornwallowtrail
