#pragma once

#include <string>
#include <string_view>

#include "maze/map.h"
#include "maze/tiles.h"

namespace thornwallowtrail {

// Every maze room is a class of its own, since saved games store its class
// name. Its kind gives what it looks like; its row of the map (maze/rooms.cpp)
// gives where its ways lead and whether it rolls for encounters.

// A room where nothing happens but the encounter roll.
template <class Kind>
class PlainRoom : public Kind {
public:
    using Kind::Kind;
    Task<NextScene> apply_action(const std::string& command) override {
        this->same_scene = true;
        const bool killed = co_await encounter_killed(*this, command);
        if (killed)
            co_return stays();
        NextScene next = co_await follow_map(*this, command);
        co_return next;
    }
};

class One : public PlainRoom<LeftBendBottom> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "One";
    std::string_view class_name() const override { return name; }
};

class Two : public PlainRoom<Passage> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Two";
    std::string_view class_name() const override { return name; }
};

class Four : public PlainRoom<RightBendBottom> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Four";
    std::string_view class_name() const override { return name; }
};

// Its way right is an axe trap.
class Five : public PlainRoom<TRight> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Five";
    std::string_view class_name() const override { return name; }
};

// Its way up is an axe trap.
class Seven : public PlainRoom<LeftBendBottom> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Seven";
    std::string_view class_name() const override { return name; }
};

class Eight : public PlainRoom<LeftBend> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Eight";
    std::string_view class_name() const override { return name; }
};

class Nine : public PlainRoom<TUp> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Nine";
    std::string_view class_name() const override { return name; }
};

// Its way right is an axe trap.
class Ten : public PlainRoom<RightBend> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Ten";
    std::string_view class_name() const override { return name; }
};

class Eleven : public PlainRoom<TUp> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Eleven";
    std::string_view class_name() const override { return name; }
};

class Twelve : public PlainRoom<LeftBend> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Twelve";
    std::string_view class_name() const override { return name; }
};

class Fourteen : public PlainRoom<RightBend> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Fourteen";
    std::string_view class_name() const override { return name; }
};

class Fifteen : public PlainRoom<LeftBendBottom> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Fifteen";
    std::string_view class_name() const override { return name; }
};

class Sixteen : public PlainRoom<TRight> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Sixteen";
    std::string_view class_name() const override { return name; }
};

// Beyond the Minotaur.
class Eighteen : public PlainRoom<DeadEndTop> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "Eighteen";
    std::string_view class_name() const override { return name; }
};

class TwentyOne : public PlainRoom<FourWay> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "TwentyOne";
    std::string_view class_name() const override { return name; }
};

class TwentyTwo : public PlainRoom<RightBendBottom> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "TwentyTwo";
    std::string_view class_name() const override { return name; }
};

class TwentyThree : public PlainRoom<FourWay> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "TwentyThree";
    std::string_view class_name() const override { return name; }
};

class TwentyFour : public PlainRoom<DeadEndRight> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "TwentyFour";
    std::string_view class_name() const override { return name; }
};

class TwentyFive : public PlainRoom<TUp> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "TwentyFive";
    std::string_view class_name() const override { return name; }
};

class TwentySix : public PlainRoom<RightBend> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "TwentySix";
    std::string_view class_name() const override { return name; }
};

// At the end of the knife passage.
class TwentyEightKnife : public PlainRoom<DeadEndLeft> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "TwentyEightKnife";
    std::string_view class_name() const override { return name; }
};

class TwentyNine : public PlainRoom<RightBend> {
public:
    using PlainRoom::PlainRoom;
    static constexpr std::string_view name = "TwentyNine";
    std::string_view class_name() const override { return name; }
};

// The shield hangs on the wall on the way right.
class Three : public FourWay {
public:
    using FourWay::FourWay;
    static constexpr std::string_view name = "Three";
    std::string_view class_name() const override { return name; }
    Task<NextScene> apply_action(const std::string& command) override;
};

// The giant viper, fought on the first command that reaches the room, and
// the gate up to the doors.
class Thirteen : public FourWay {
public:
    using FourWay::FourWay;
    static constexpr std::string_view name = "Thirteen";
    std::string_view class_name() const override { return name; }
    Task<NextScene> apply_action(const std::string& command) override;
    Task<void> _fight_snake();
};

// The Minotaur guards the way up, every time.
class Seventeen : public TLeft {
public:
    using TLeft::TLeft;
    static constexpr std::string_view name = "Seventeen";
    std::string_view class_name() const override { return name; }
    Task<NextScene> apply_action(const std::string& command) override;
    Task<void> _fight_minotaur();
};

// The lever that opens the way out.
class Nineteen : public DeadEndTop {
public:
    using DeadEndTop::DeadEndTop;
    static constexpr std::string_view name = "Nineteen";
    std::string_view class_name() const override { return name; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

// The knife lies on the way left.
class TwentySeven : public TUp {
public:
    using TUp::TUp;
    static constexpr std::string_view name = "TwentySeven";
    std::string_view class_name() const override { return name; }
    Task<NextScene> apply_action(const std::string& command) override;
};

// The dead end with the treasure behind a gap in its wall.
class Treasure : public DeadEndBottomTreasure {
public:
    using DeadEndBottomTreasure::DeadEndBottomTreasure;
    static constexpr std::string_view name = "Treasure";
    std::string_view class_name() const override { return name; }
    Task<NextScene> apply_action(const std::string& command) override;
};

// The open door: the way out of the maze.
class Exit : public Passage {
public:
    using Passage::Passage;
    static constexpr std::string_view name = "Exit";
    std::string_view class_name() const override { return name; }
    Task<NextScene> apply_action(const std::string& command) override;
};

// The door while the lever is up.
class LockedExit : public Passage {
public:
    using Passage::Passage;
    static constexpr std::string_view name = "LockedExit";
    std::string_view class_name() const override { return name; }
    void describe() override;
    Task<NextScene> apply_action(const std::string& command) override;
};

}  // namespace thornwallowtrail
