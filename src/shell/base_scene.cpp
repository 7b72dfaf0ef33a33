/*
 * Supplies the defaults a scene inherits and the operations scenes share on the one game record:
 * carried items, status flags, life and score. Changes to these land in the state behind state_,
 * so a scene built later on the same record finds them. The truth values dead and same_scene tell
 * the game's turn loop what to do before it reads the next command.
 */
#include "shell/base_scene.h"

#include <array>
#include <string>

#include "shell/printable.h"
#include "shell/record_limits.h"

namespace thornwallowtrail {

namespace {

constexpr std::array<std::string_view, 5> help_text{
    "Welcome to Thornwallowtrail! This is a text based quest game that reaches back into the "
    "distant past to a more inoccent time. ",
    "Graphics smaphics... Anyway, you need to type commands to get your character out of deadly "
    "peril and back home. ",
    "Type commands such as \"look\" and \"look tree\" to get hints about your surroundings and "
    "what objects in the scene you can interact with. ",
    "Although at times there may be hidden things as well that are not pointed out to you. ",
    "Type commands such as: \"enter\", \"leave\", \"use chocolate flame thrower\" or \"jump\" and "
    "generally be persistent but mostly have fun!",
};

}  // namespace

void BaseScene::describe() {
    say("not implemented");
}

// Setting same_scene keeps the turn loop from describing the scene again before the next command,
// and the null result of stays() leaves this scene in place.
Task<NextScene> BaseScene::apply_action(const std::string&) {
    same_scene = true;
    say("no actions defined");
    return Task<NextScene>::ready(stays());
}

void BaseScene::take(std::string_view item) {
    state_->items.set(item, true);
}

void BaseScene::drop(std::string_view item, bool silent) {
    if (!have(item)) {
        say("You dont have that to drop. Check your inventory by typing \"status\"");
        return;
    }
    // The name is set to false, which have() treats the same as a name that was never taken.
    state_->items.set(item, false);
    if (!silent)
        say(std::string("You drop the ").append(item).append(": "));
}

bool BaseScene::have(std::string_view item) const {
    const bool* carried = state_->items.find(item);
    return carried != nullptr && *carried;
}

FlagValue BaseScene::game_status(std::string_view flag) const {
    const FlagValue* value = state_->game_status.find(flag);
    // The default for a missing flag is the bool alternative, so is_set() and number() need no
    // separate case for it.
    return value != nullptr ? *value : FlagValue{false};
}

void BaseScene::set_game_status(std::string_view flag, FlagValue value) {
    state_->game_status.set(flag, value);
}

bool BaseScene::is_set(std::string_view flag) const {
    FlagValue value = game_status(flag);
    if (const bool* truth = std::get_if<bool>(&value))
        return *truth;
    // A number counts as set unless it is zero: 3 and -1 both read as true.
    return std::get<std::int64_t>(value) != 0;
}

std::int64_t BaseScene::number(std::string_view flag) const {
    FlagValue value = game_status(flag);
    if (const std::int64_t* whole = std::get_if<std::int64_t>(&value))
        return *whole;
    return std::get<bool>(value) ? 1 : 0;
}

// The amount is subtracted, so a positive one hurts: damage(10) at life 10 leaves 0, which already
// counts as dead.
void BaseScene::damage(std::int64_t amount) {
    state_->life = add_within(state_->life, -amount);
    if (state_->life <= 0)
        dead = true;
}

// A keyword pays once per record: score_elements notes it after the award, so a repeat returns
// before score or message change, whatever its amount.
void BaseScene::inc_score(std::int64_t amount, std::string_view keyword) {
    const bool* awarded = state_->score_elements.find(keyword);
    if (awarded != nullptr && *awarded)
        return;
    state_->score = add_within(state_->score, amount);
    say("Congrats! Your score is now: " + std::to_string(state_->score));
    state_->score_elements.set(keyword, true);
}

void BaseScene::print_help() {
    for (std::string_view line : help_text) say(line);
}

void BaseScene::print_status() {
    say("Life: " + std::to_string(state_->life));
    say("Score: " + std::to_string(state_->score));
    io_.blank();
    print_inventory(state_->items);
}

void BaseScene::print_inventory(const OrderedMap<bool>& items) {
    say("You are carrying the following:");
    // Dropped items can still have an entry here, so the value decides whether a name is shown.
    for (const auto& [name, carried] : items) {
        if (carried)
            say(printable(name));  // a loaded record may name anything
    }
    if (items.empty()) {
        say("Zippy zap, nada, nothing, zuco, nil, zero... You really wish you were carrying "
            "something");
    }
}

}  // namespace thornwallowtrail
