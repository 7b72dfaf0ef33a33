#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "shell/io.h"
#include "shell/task.h"

namespace thornwallowtrail {

// The player's side of one duel.
class Player {
public:
    Player(Io& io, std::int64_t life, int weapon_power, int weapon_accuracy,
           std::string weapon_adjective, std::string weapon);

    // Takes a damage of 0 or more off life; only a real wound is reported.
    void wound(std::int64_t damage);
    bool is_alive() const { return life > 0; }

    std::int64_t life;
    int weapon_power;
    int weapon_accuracy;
    std::string weapon_adjective;  // the verb phrase of the attack, "swing your fists"
    std::string weapon;            // the weapon word, "fists"

private:
    Io& io_;
};

// A monster in one duel. The kinds differ only in how they appear.
class Monster {
public:
    Monster(Io& io, int life, std::string name, std::string attack, std::string attack_adjective,
            int power, int accuracy, bool player_has_shield = false);
    virtual ~Monster() = default;
    Monster(const Monster&) = delete;
    Monster& operator=(const Monster&) = delete;

    // The entrance: an introduction line and a picture.
    virtual void describe_monster() {}
    bool is_alive() const { return life > 0; }
    // The monster's attack on the player; gives the damage dealt (0 or more).
    Task<std::int64_t> fight();
    // The player's attack on this monster with the player's weapon.
    Task<void> receive_damage(Player& player);

    int life;
    std::string name;
    std::string attack;
    std::string attack_adjective;
    int power;
    int accuracy;
    bool player_has_shield;

protected:
    Io& io() { return io_; }

private:
    Io& io_;
};

class Bat : public Monster {
public:
    using Monster::Monster;
    void describe_monster() override;
};

class Snake : public Monster {
public:
    using Monster::Monster;
    void describe_monster() override;
};

class Minotaur : public Monster {
public:
    using Monster::Monster;
    void describe_monster() override;
};

// One duel, fought in rounds until one side is down; the monster strikes first.
class Attacking {
public:
    Attacking(Monster& monster, Player& player) : monster(monster), player(player) {}

    // (player dead, monster dead). A side already down at the start fights
    // no round, so a player who starts at 0 life or below is reported dead.
    Task<std::pair<bool, bool>> fighting();

    Monster& monster;
    Player& player;
};

}  // namespace thornwallowtrail
