#pragma once

#include <array>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace thornwallowtrail {

// What a line is read for.
enum class Reading {
    command,  // a command at a scene: the only lines a history offers again
    answer,   // an answer inside a dialogue, or Enter after a text that asks for it
    leaving,  // the Enter that ends the program, after its last text
};

// What a console that prompts shows before a line read for `reading`, the
// same on every front end: a command is asked for, an answer is not, and the
// last Enter says that it ends the game. Each is a whole string literal, so
// its data() ends with a NUL where a C interface wants one.
constexpr std::string_view prompt_for(Reading reading) {
    switch (reading) {
        case Reading::command:
            return "> ";
        case Reading::answer:
            return "";
        case Reading::leaving:
            return "(Press Enter to leave) ";
    }
    return "";
}

// The longest line a player can type: every console cuts a longer one there,
// so no input can use up memory, and a transcript may hold no longer one.
inline constexpr std::size_t kMaxTypedLine = 1024 * 1024;

// The longest description of a picture: one sentence a reader speaks at once.
inline constexpr std::size_t kMaxPictureDescription = 120;

// Whether `text` can describe a picture: one line of printable ASCII, neither
// empty nor longer than kMaxPictureDescription.
constexpr bool fits_picture_description(std::string_view text) {
    if (text.empty() || text.size() > kMaxPictureDescription)
        return false;
    for (char c : text) {
        if (c < ' ' || c > '~')
            return false;
    }
    return true;
}

// A drawing, one text line per row printed as it stands, and the sentence
// that says what it shows for a player who cannot see it. Made only at
// compile time, so a picture without fitting words does not build.
class Picture {
public:
    template <std::size_t N>
    consteval Picture(const std::array<std::string_view, N>& rows, std::string_view description)
        : rows_(rows), description_(description) {
        if (!fits_picture_description(description))
            throw "a picture's description is one line of 1 to 120 printable characters";
    }

    // A picture shown again from text kept between runs, whose description
    // the reader of that text has checked with fits_picture_description.
    static Picture shown_again(std::span<const std::string_view> rows,
                               std::string_view description) {
        return Picture(rows, description);
    }

    std::span<const std::string_view> rows() const { return rows_; }
    std::string_view description() const { return description_; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }
    std::size_t size() const { return rows_.size(); }

private:
    Picture(std::span<const std::string_view> rows, std::string_view description)
        : rows_(rows), description_(description) {}

    std::span<const std::string_view> rows_;
    std::string_view description_;
};

// The one line that stands for a picture where it is described, not drawn.
std::string described(const Picture& picture);

// Said when the player asks to take a move back where none was made yet
// (the opening, or the first command of a run).
inline constexpr std::string_view kNothingToTakeBack = "[Nothing to take back]";

// The player's console as the game sees it: where it shows what it says.
// The real one is wired in by the front end; tests use a scripted one. The
// game never reads from it: it says what it waits for (see Play), and the
// front end answers with what was typed.
class Console {
public:
    virtual ~Console() = default;
    virtual void print(std::string_view line) = 0;
    // A line of a picture: drawn as it stands, never wrapped or reflowed.
    virtual void print_drawn(std::string_view line) { print(line); }
    // A line of instructions laid out in columns: never wrapped where lines are
    // drawn as they stand, yet text to read, not a picture.
    virtual void print_laid_out(std::string_view line) { print_drawn(line); }
    // A whole picture, its rows with its description: a console decides
    // whether to draw the rows or say the words.
    virtual void show_picture(const Picture& picture) {
        for (std::string_view row : picture.rows()) print_drawn(row);
    }
    virtual void clear() = 0;
    // Writes out what a console holds back until the next read, for a line
    // said before a wait that is no read (another game's save).
    virtual void flush() {}

    // The game is about to wait for a line read for `reading`; whether that
    // read can take a move back, so that a console whose player takes moves
    // back by a button offers it only then.
    virtual void before_read(Reading reading, bool can_take_back) {
        (void)reading;
        (void)can_take_back;
    }
    // The line the game was given for the read.
    virtual void typed(std::string_view line) { (void)line; }
    // The player asked to take a move back at the read.
    virtual void took_back() {}

    // Whether the player can take a move back here at all (a key, a button,
    // a replayed transcript): where not, as through pipes, the game keeps no
    // moves and a turn costs nothing more for them.
    virtual bool offers_take_back() const { return false; }
    // The key that takes a move back at this console, for the death screen to
    // name; nothing where no key does (a pipe).
    virtual std::string_view take_back_key() const { return {}; }
};

// A console that hands everything on to the one it wraps: a layer overrides
// only what it changes.
class ConsoleLayer : public Console {
public:
    explicit ConsoleLayer(Console& inner) : inner_(inner) {}

    void print(std::string_view line) override { inner_.print(line); }
    void print_drawn(std::string_view line) override { inner_.print_drawn(line); }
    void print_laid_out(std::string_view line) override { inner_.print_laid_out(line); }
    void show_picture(const Picture& picture) override { inner_.show_picture(picture); }
    void clear() override { inner_.clear(); }
    void flush() override { inner_.flush(); }
    void before_read(Reading reading, bool can_take_back) override {
        inner_.before_read(reading, can_take_back);
    }
    void typed(std::string_view line) override { inner_.typed(line); }
    void took_back() override { inner_.took_back(); }
    bool offers_take_back() const override { return inner_.offers_take_back(); }
    std::string_view take_back_key() const override { return inner_.take_back_key(); }

protected:
    Console& inner() const { return inner_; }

private:
    Console& inner_;
};

// Thrown where the game waits for a line when the player asks, by the front
// end's own key or button, to take back the last move; the game goes back to
// where it stood at the command read before. Like EndOfInput it is no
// std::exception, so no dialogue can swallow it.
struct TakeBack {};

// What a read asks of the moves a game keeps: whether the player can take
// one back there, which a front end may offer.
class MovesKept {
public:
    virtual bool can_take_back() const = 0;

protected:
    ~MovesKept() = default;
};

class Random {
public:
    virtual ~Random() = default;
    // A whole number drawn uniformly from low to high, both included.
    virtual int between(int low, int high) = 0;
    // The source's whole state, so that a move taken back draws again what
    // it drew: taking a move back must be no way to roll a fight again.
    // Nothing from a source that cannot go back, whose game keeps no moves.
    virtual std::optional<std::uint64_t> rewind_point() const { return std::nullopt; }
    virtual void rewind(std::uint64_t point) { (void)point; }
};

// Thrown where the game waits for a line once input has ended, and caught
// only by the front end, which then ends the run quietly. It deliberately
// does not derive from std::exception, so the dialogues that turn every
// failure into a message cannot swallow it.
struct EndOfInput {};

// What the game waits for before it goes on.
struct Awaited {
    enum class Kind {
        line,   // a line typed for `reading`
        store,  // the front end's store of saved games, which changed, to keep the change
    };
    Kind kind = Kind::line;
    Reading reading = Reading::command;
    // For a line: whether it can take a move back, which a front end may offer.
    bool can_take_back = false;
};

// What a front end answers a wait with.
struct Input {
    enum class Kind { line, end, take_back, stored };
    Kind kind = Kind::end;
    // The line typed; for `stored`, why the store failed to keep the change,
    // or nothing when it kept it.
    std::string text;

    static Input line(std::string text) { return {Kind::line, std::move(text)}; }
    static Input end() { return {Kind::end, {}}; }
    static Input take_back() { return {Kind::take_back, {}}; }
    static Input stored(std::string failure = {}) { return {Kind::stored, std::move(failure)}; }
};

// The console and the random source together, as every scene uses them, and
// the one place where the game waits: each read is awaited (co_await), and
// the front end's answer comes through Play.
class Io {
public:
    Io(Console& console, Random& random) : console_(console), random_(random) {}
    Io(const Io&) = delete;
    Io& operator=(const Io&) = delete;

    void say(std::string_view line) { console_.print(line); }
    // Said at once, as the game waits for something else than a line.
    void say_now(std::string_view line) {
        console_.print(line);
        console_.flush();
    }
    void blank() { console_.print(""); }
    void show(const Picture& picture) { console_.show_picture(picture); }
    // Text laid out line by line, such as a list of commands.
    void show_laid_out(std::span<const std::string_view> lines);
    void clear() { console_.clear(); }

    // What waits for the front end's answer.
    class Wait {
    public:
        Wait(Io& io, Awaited awaited) : io_(io), awaited_(awaited) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { io_.wait(waiting, awaited_); }
        // The line; throws EndOfInput once input has ended, TakeBack when a
        // move goes back, and std::runtime_error when the store failed.
        std::string await_resume() { return io_.answer(); }

    private:
        Io& io_;
        Awaited awaited_;
    };

    Wait read_command() { return read(Reading::command); }
    Wait read_line() { return read(Reading::answer); }
    // Waits for a line and ignores what it says.
    Wait pause() { return read(Reading::answer); }
    // The last wait of the program.
    Wait pause_before_leaving() { return read(Reading::leaving); }
    // Waits until the front end keeps the saved games as they are now.
    Wait store_changes() { return Wait(*this, Awaited{Awaited::Kind::store}); }

    int draw(int low, int high) { return random_.between(low, high); }

    // The moves a read may take back; without them, none.
    void take_back_from(const MovesKept& moves) { moves_ = &moves; }

private:
    friend class Play;

    Wait read(Reading reading);
    void wait(std::coroutine_handle<> waiting, Awaited awaited);
    std::string answer();
    // A read asked to take back where nothing can be says so and reads again.
    void refuse_take_back();

    Console& console_;
    Random& random_;
    const MovesKept* moves_ = nullptr;
    std::coroutine_handle<> waiting_;  // what waits for the answer, if anything
    Awaited awaited_;
    Input input_;
};

}  // namespace thornwallowtrail
