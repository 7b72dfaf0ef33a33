/*
 * Turns a Moment into one line of JSON and back, and gives a store its default way of keeping a
 * moment and a start its way of recovering one. Writing goes from the head through the screen's
 * lines to the record's own text; under a limit, lines are left out from the old end. Reading
 * checks the whole text once, splits it into its top-level members and parses those one by one,
 * throwing std::runtime_error at the first thing wrong. MomentStore::keep remembers such a failure
 * for finish, while recover_moment turns it into an outcome instead of letting it out.
 */
#include "saves/kept_moment.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>

#include "saves/record_reader.h"
#include "saves/saved_game_format.h"

namespace thornwallowtrail {

namespace {

using Json = nlohmann::json;

// Raised when the form changes, so an older game refuses a newer moment.
constexpr int kFormVersion = 1;

struct KindName {
    LineKind kind;
    std::string_view name;
};
// The names stand in kept texts and are looked up in both directions, so changing one makes
// screen_lines refuse the texts that already hold it.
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
    // A kind without a row in the table is written as prose and would be read back as prose, so a
    // new kind needs its row too.
    return "prose";
}

std::uint64_t whole_number(std::string_view key, const Json& value) {
    // The parser gives -1 a signed type, 3.0 a floating-point type and "3" a string type, so each
    // of them is refused here and get below never converts.
    if (!value.is_number_unsigned())
        fail("'" + std::string(key) + "' is not a whole number from 0 to 18446744073709551615");
    return value.get<std::uint64_t>();
}

std::vector<ScreenLine> screen_lines(const Json& value) {
    if (!value.is_array())
        fail("'screen' is not a list");
    // Room for more than the recorder keeps, as a later version might keep more.
    if (value.size() > 2 * ScreenRecorder::kMaxLines)
        fail("'screen' holds more than " + std::to_string(2 * ScreenRecorder::kMaxLines) +
             " lines");
    std::vector<ScreenLine> lines;
    for (const Json& line : value) {
        // The size is tested before the elements are touched, because indexing a const JSON array
        // past its end is undefined rather than an exception.
        if (!line.is_array() || line.size() < 2 || !line[0].is_string() || !line[1].is_string())
            fail("a line of 'screen' is not a kind and a text");
        const std::string& name = line[0].get_ref<const std::string&>();
        auto kind = std::find_if(kKindNames.begin(), kKindNames.end(),
                                 [&](const KindName& k) { return k.name == name; });
        if (kind == kKindNames.end())
            fail("a line of 'screen' is of no kind the game knows: " + json_string(name));
        ScreenLine shown{kind->kind, line[1].get<std::string>()};
        // A picture is its description and then its rows.
        if (shown.kind == LineKind::picture) {
            if (line.size() != 3 || !line[2].is_array())
                fail("a picture of 'screen' is not a description and its rows");
            if (!fits_picture_description(shown.text))
                fail("a picture of 'screen' has no description of 1 to 120 printable characters");
            // Rows need only be strings. An empty list passes and gives a picture without rows.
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

void append_line(std::string& out, const ScreenLine& line) {
    // A prose line becomes ["prose", "text"], and a picture becomes ["picture", "description",
    // ["row", "row"]]. screen_lines accepts exactly these two shapes, so the two functions must
    // change together.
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

// Every member of a kept moment, each required.
constexpr std::array<std::string_view, 6> kMembers = {"kept_place", "seed",   "random",
                                                      "same_scene", "screen", "game"};

// The members before the screen's lines; the record's text follows them.
std::string moment_head(const Moment& moment) {
    return "{\"kept_place\": " + std::to_string(kFormVersion) +
           ", \"seed\": " + std::to_string(moment.seed) +
           ", \"random\": " + std::to_string(moment.random_state) +
           ", \"same_scene\": " + (moment.same_scene ? "true" : "false") + ", \"screen\": [";
}

// The record's text, naming the scene the moment stands in, which the
// record itself holds only once saved.
std::string record_text(const Moment& moment) {
    if (moment.record->current_class == moment.scene)
        return saved_game_text(*moment.record);
    // The record is shared and const, so the scene's name goes into a copy. The branch above
    // spares that copy when the name is already right.
    GameState named = *moment.record;
    named.set_current_class(moment.scene);
    return saved_game_text(named);
}

std::string line_text(const ScreenLine& line) {
    std::string out;
    append_line(out, line);
    return out;
}

// The head, the lines from `first` and the record.
std::string moment_text(const Moment& moment, ScreenView::Lines::const_iterator first,
                        const std::string& record) {
    std::string out = moment_head(moment);
    // With `first` at the end no line is written and the list is empty, which screen_lines
    // accepts.
    for (auto line = first; line != moment.screen.end(); ++line) {
        out += line == first ? "" : ", ";
        append_line(out, **line);
    }
    out += "], \"game\": ";
    out += record;
    out += '}';
    return out;
}

}  // namespace

std::string moment_text(const Moment& moment) {
    return moment_text(moment, moment.screen.begin(), record_text(moment));
}

// The oldest lines go first: the newest are what the player saw last.
std::optional<std::string> moment_text_within(const Moment& moment, std::size_t limit) {
    // Built once for both measuring and writing, as the record can be most of the text.
    const std::string record = record_text(moment);
    std::size_t size =
        moment_head(moment).size() + std::string_view("], \"game\": }").size() + record.size();
    if (size > limit)
        return std::nullopt;
    // Each line with the ", " before it; the first has none, which leaves
    // room to spare.
    auto first = moment.screen.end();
    // Walks back from the newest line. If the fixed parts take 100 bytes, the lines are 30 and
    // then 40 bytes long, and the limit is 150, the newest brings the size to 142; the older would
    // make it 174, so it is left out. The text then has 140 bytes, as its only line has no
    // separator.
    while (first != moment.screen.begin()) {
        const std::size_t line = line_text(**std::prev(first)).size() + 2;
        if (size + line > limit)
            break;
        size += line;
        --first;
    }
    return moment_text(moment, first, record);
}

Moment read_moment(std::string_view text, SceneNames scenes) {
    if (!check_json(text))
        fail("not a JSON object");
    // In the text's order; the last of a repeated name, as the parser keeps it.
    std::map<std::string, std::string_view, std::less<>> texts;
    for (auto& [key, value_text] : object_members(text)) {
        if (std::find(kMembers.begin(), kMembers.end(), key) == kMembers.end())
            fail("'" + key + "' is no member of a kept place");
        texts[std::move(key)] = value_text;
    }
    // The lookups below use the result of find without testing it, which is valid only because
    // every name is known to be present from here on.
    for (std::string_view key : kMembers) {
        if (!texts.contains(key))
            fail("'" + std::string(key) + "' is missing");
    }
    // Each small enough to build; the game is read as a saved game is, but
    // not checked again: it is the bulk of the text just checked.
    auto value = [&texts](std::string_view key) { return parse_json(texts.find(key)->second); };
    // Tested before the other values are parsed, so a text with another version number is refused
    // for that and not for a seed or a screen it writes differently.
    if (value("kept_place") != kFormVersion)
        fail("it was kept by a version of the game that keeps it differently");
    const Json same_scene = value("same_scene");
    if (!same_scene.is_boolean())
        fail("'same_scene' is not true or false");
    Moment moment;
    moment.seed = whole_number("seed", value("seed"));
    moment.random_state = whole_number("random", value("random"));
    moment.same_scene = same_scene.get<bool>();
    moment.screen = ScreenView::of(screen_lines(value("screen")));
    try {
        GameState record = read_checked_record(texts.find("game")->second, scenes);
        // Copied out before the next line moves the record away.
        moment.scene = record.current_class.value_or("");
        moment.record = std::make_shared<const GameState>(std::move(record));
    } catch (const std::runtime_error& e) {
        fail(std::string("its game: ") + e.what());
    }
    return moment;
}

bool operator==(const Moment& a, const Moment& b) {
    // Records are compared by content, not by pointer, so two moments that loaded the same game
    // separately can be equal. Both records must be set.
    return *a.record == *b.record && a.scene == b.scene && a.same_scene == b.same_scene &&
           a.seed == b.seed && a.random_state == b.random_state && a.screen == b.screen;
}

void MomentStore::keep(const Moment& moment) {
    // Cleared first, so that finish reports on this moment alone: a write that works leaves
    // nothing for it to throw.
    newest_failure_.reset();
    try {
        if (std::optional<std::string> text = moment_text_within(moment, kMaxMomentSize)) {
            write(*text);
            return;
        }
        // If the removal itself fails, its error takes the place of the size message. Either one
        // is caught below, remembered and thrown on to the caller.
        remove();
        throw std::runtime_error(std::string(kMomentTooLarge));
    } catch (const std::runtime_error& e) {
        newest_failure_ = e.what();
        throw;
    }
}

void MomentStore::finish() {
    // The failure stays in place, so a second call throws it again; only the next keep clears it.
    if (newest_failure_)
        throw std::runtime_error(*newest_failure_);
}

Recovery recover_moment(MomentStore& store, SceneNames scenes) {
    using Outcome = Recovery::Outcome;
    std::optional<std::string> text;
    try {
        text = store.read();
        // A missing text and an empty one both give the default outcome, none, and nothing is
        // moved aside.
        if (!text || text->empty())
            return {};
        return {Outcome::found, read_moment(*text, scenes), {}, {}};
    } catch (const MomentUnreachable& e) {
        // This handler must stand before the one for std::runtime_error, its base, which would
        // otherwise catch the error and try to move a text that the store could not even look for.
        return {Outcome::unreachable, std::nullopt, e.what(), {}};
    } catch (const std::runtime_error& e) {
        try {
            // Reached both when the store's read fails and when read_moment refuses the text. The
            // reason is taken before the store is asked to move anything; if the move throws, the
            // inner handler reports both errors.
            return {Outcome::set_aside, std::nullopt, e.what(), store.set_aside()};
        } catch (const std::runtime_error& again) {
            return {Outcome::left, std::nullopt, e.what(), again.what()};
        }
    }
}

}  // namespace thornwallowtrail
