/*
 * Rolls for random monsters and fights the duels of the maze. A roll either ends at once or builds
 * a snake or a bat for _do_the_fight, which rooms with a fixed monster call directly. There the
 * player picks a weapon, and the duel's outcome goes back into the record's life and the scene's
 * dead flag.
 */
#include "maze/maze_scene.h"

#include <algorithm>
#include <array>

namespace thornwallowtrail {

namespace {

struct Weapon {
    std::string_view choice;
    std::string_view menu_line;
    std::string_view item;  // offered only while carried; empty: always offered
    int power;
    int accuracy;
    std::string_view adjective;
    std::string_view word;
};

// In menu order. The gun and the torch are offered whether carried or not.
constexpr std::array weapons{
    Weapon{"1", "1: Fists", "", 2, 5, "swing your fists", "fists"},
    Weapon{"2", "2: Gun", "", 1, 1, "shoot blindly into the dark", "gun"},
    Weapon{"3", "3: Torch", "", 1, 1, "swing your torch wildly", "torch"},
    Weapon{"4", "4: Knife", "knife", 4, 8, "stab", "knife"},
    Weapon{"5", "5: Shield", "shield", 1, 10, "slam", "shield"},
};
// The fallback weapon, taken by position, so the fists must stay first in the table.
const Weapon& fists = weapons.front();

bool offered(const Weapon& weapon, const BaseScene& scene) {
    return weapon.item.empty() || scene.have(weapon.item);
}

Task<const Weapon*> choose_weapon(MazeScene& scene) {
    for (const Weapon& weapon : weapons) {
        if (offered(weapon, scene))
            scene.say(weapon.menu_line);
    }
    const std::string choice = co_await scene.io().read_line();
    // Asks offered again, so typing "4" without the knife counts as no option and ends in fists.
    auto chosen = std::find_if(weapons.begin(), weapons.end(), [&](const Weapon& weapon) {
        return weapon.choice == choice && offered(weapon, scene);
    });
    if (chosen != weapons.end())
        co_return &*chosen;
    scene.say("That was not an option... fists it is...");
    co_return &fists;
}

}  // namespace

Task<NextScene> MazeScene::apply_action(const std::string&) {
    co_await _fight_in_maze(*this);
    co_return stays();
}

// Most rolls start no duel, and cost no coroutine.
Task<void> MazeScene::_fight_in_maze(MazeScene& scene) {
    Io& io = scene.io();
    // Only a draw of 91 to 100 goes on to a monster, one roll in ten.
    if (io.draw(1, 100) <= 90 || easy_monsters)
        return done();
    bool shield = scene.have("shield");
    // A draw of 7 to 10 brings the viper, the rest the bat: of 100 rolls, about 4 and 6.
    if (io.draw(1, 10) >= 7)
        return _do_the_fight(
            std::make_unique<Snake>(io, 2, "Viper", "fangs", "strikes", 8, 5, shield), scene);
    return _do_the_fight(std::make_unique<Bat>(io, 4, "Giant Bat", "fangs", "swoops", 2, 4, shield),
                         scene);
}

Task<void> MazeScene::_do_the_fight(std::unique_ptr<Monster> monster, MazeScene& scene) {
    monster->describe_monster();
    const Weapon* chosen = co_await choose_weapon(scene);
    const Weapon& weapon = *chosen;
    Player player(scene.io(), scene.current_state().life, weapon.power, weapon.accuracy,
                  std::string(weapon.adjective), std::string(weapon.word));
    // The duel changes this same player, whose life is read back below.
    Attacking duel(*monster, player);
    const auto [player_dead, monster_dead] = co_await duel.fighting();
    if (player_dead)
        scene.dead = true;
    if (monster_dead) {
        scene.say("You have slain the monster, well done! Lets hope thats the last of them...");
    }
    // Written back after a lost duel too, so the record agrees with the dead flag.
    scene.current_state().life = player.life;
}

}  // namespace thornwallowtrail
