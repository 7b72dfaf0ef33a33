/*
 * Plays out a fight in rounds of text, random draws and pauses. The monster strikes first and
 * returns its damage, which the fight loop applies to the player; a player still alive then
 * strikes back, and that damage comes off the monster's life directly. Both blows share one hit
 * test.
 */
#include "combat/monsters.h"

#include <algorithm>
#include <string>

#include "combat/pictures.h"
#include "shell/record_limits.h"

namespace thornwallowtrail {

namespace {

// Both sides hit when a draw from 1 to 10 plus their accuracy passes 10.
bool hits(Io& io, int accuracy) {
    // With accuracy 3 a draw of 8 hits (11) and a draw of 7 misses (10). Accuracy 10 cannot miss,
    // and 0 cannot hit.
    return io.draw(1, 10) + accuracy > 10;
}

}  // namespace

Player::Player(Io& io, std::int64_t life, int weapon_power, int weapon_accuracy,
               std::string weapon_adjective, std::string weapon)
    : life(life),
      weapon_power(weapon_power),
      weapon_accuracy(weapon_accuracy),
      weapon_adjective(std::move(weapon_adjective)),
      weapon(std::move(weapon)),
      io_(io) {}

void Player::wound(std::int64_t damage) {
    life = add_within(life, -damage);
    // A miss or a fully blocked blow arrives as 0 and prints no life line.
    if (damage > 0)
        io_.say("You life is now: " + std::to_string(life));
}

Monster::Monster(Io& io, int life, std::string name, std::string attack,
                 std::string attack_adjective, int power, int accuracy, bool player_has_shield)
    : life(life),
      name(std::move(name)),
      attack(std::move(attack)),
      attack_adjective(std::move(attack_adjective)),
      power(power),
      accuracy(accuracy),
      player_has_shield(player_has_shield),
      io_(io) {}

Task<std::int64_t> Monster::fight() {
    std::int64_t damage = 0;
    // Announced before the hit test, so a miss is announced too.
    io_.say("The " + name + " " + attack_adjective + " and hits you with its " + attack);
    if (hits(io_, accuracy)) {
        damage = io_.draw(1, power);
        if (player_has_shield)
            damage = std::max<std::int64_t>(damage - 3, 0);
        io_.say("The " + name + " HITs you for " + std::to_string(damage) + " damage!");
    } else {
        io_.say("The " + name + " MISSES you!");
    }
    io_.say("Press enter...");
    co_await io_.pause();
    co_return damage;
}

Task<void> Monster::receive_damage(Player& player) {
    io_.say("You " + player.weapon_adjective + " and attack the " + name + " with your " +
            player.weapon);
    if (hits(io_, player.weapon_accuracy)) {
        // Drawn only after a hit, so a miss uses one draw and a hit two.
        int damage = io_.draw(1, player.weapon_power);
        io_.say("You HIT the " + name + " for " + std::to_string(damage) + " damage!");
        life -= damage;
    } else {
        io_.say("You MISS the " + name);
    }
    io_.say("Press enter...");
    co_await io_.pause();
}

void Bat::describe_monster() {
    io().say("A " + name + " swoops in from no-where what will you fight it with?");
    io().show(pictures::bat);
}

void Snake::describe_monster() {
    io().say("A " + name + " strikes from the shadows! What will you fight it with?");
    io().show(pictures::snake);
}

void Minotaur::describe_monster() {
    io().say("A " + name + " storms into view!!! What will you fight it with?");
    io().show(pictures::minotaur);
}

// The first flag tells that the player is dead, the second that the monster is. The check between
// the blows keeps a dead player from striking back, so a fight that both enter alive ends with
// just one flag set.
Task<std::pair<bool, bool>> Attacking::fighting() {
    while (monster.is_alive() && player.is_alive()) {
        const std::int64_t damage = co_await monster.fight();
        player.wound(damage);
        if (!player.is_alive())
            break;
        co_await monster.receive_damage(player);
    }
    co_return std::pair{!player.is_alive(), !monster.is_alive()};
}

}  // namespace thornwallowtrail
