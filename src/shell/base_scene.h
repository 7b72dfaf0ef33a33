#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "shell/command_table.h"
#include "shell/game_state.h"
#include "shell/io.h"

namespace thornwallowtrail {

// The base of every scene: a place in the world that describes itself and
// answers one command line at a time. A scene shares the game's one record
// and keeps nothing of its own but three truth values.
class BaseScene {
public:
    BaseScene(std::shared_ptr<GameState> state, Io& io) : state_(std::move(state)), io_(io) {}
    virtual ~BaseScene() = default;
    BaseScene(const BaseScene&) = delete;
    BaseScene& operator=(const BaseScene&) = delete;

    // The name saved games store and rebuild the scene from.
    virtual std::string_view class_name() const { return "BaseScene"; }
    virtual void describe();
    // What the command does; a dialogue the command starts holds the scene
    // and the command until it ends.
    virtual Task<NextScene> apply_action(const std::string& command);

    bool same_scene = false;
    bool dead = false;
    bool success = false;

    GameState& current_state() { return *state_; }
    const GameState& current_state() const { return *state_; }
    const std::shared_ptr<GameState>& shared_state() const { return state_; }
    Io& io() { return io_; }

    // The operations every scene shares.
    void take(std::string_view item);
    void drop(std::string_view item, bool silent = false);
    bool have(std::string_view item) const;
    FlagValue game_status(std::string_view flag) const;
    void set_game_status(std::string_view flag, FlagValue value);
    // A flag read as a truth value; a missing one is false.
    bool is_set(std::string_view flag) const;
    // A flag read as a whole number; a missing one (or false) is 0.
    std::int64_t number(std::string_view flag) const;
    void damage(std::int64_t amount);
    void inc_score(std::int64_t amount, std::string_view keyword);
    void print_help();
    void print_status();
    void print_inventory(const OrderedMap<bool>& items);
    void clear() { io_.clear(); }
    void say(std::string_view line) { io_.say(line); }

    // A newly built scene of another kind on the same record.
    template <class Scene>
    NextScene go() const {
        return std::make_unique<Scene>(state_, io_);
    }

private:
    std::shared_ptr<GameState> state_;
    Io& io_;
};

}  // namespace thornwallowtrail
