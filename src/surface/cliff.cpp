/*
 * Plays the scene at the cliff's edge. Each command goes with a table of rows to first_match; a
 * row pairs a test of the command with a fixed reply or a handler. Handlers speak through the
 * scene, change its life, score or dead flag, and give back the next scene, which is this one
 * except for "leave". Only the glide waits for the player, so it alone is written as a coroutine.
 */
#include "surface/cliff.h"

#include <array>

#include "surface/pictures.h"
#include "surface/plane.h"

namespace thornwallowtrail {

namespace {

// A failed attempt that can be repeated: each one costs 4 through damage(), and its row stays in
// this scene.
void climb(Cliff& s) {
    s.say(
        "You start climbing your way down the immense cliff. It is going well until you "
        "realise that the wet rocks make it impossible to climb.");
    s.say(
        "Defeated you start climbing back up. A rock comes loose! You swing one handed into "
        "the cliff face and crash your head into the rock.");
    s.say("Stunned for a moment, you recover and drag your aching body back up the cliff");
    s.damage(4);
}

// Only the map is asked for; the points share their keyword with finding the
// parachute under the plane seat, so whichever comes first is the only award.
Task<NextScene> glide_down(Cliff& s) {
    if (!s.have("map")) {
        s.say(
            "You would never take a leap off the cliff unless you knew exactly where you were "
            "going when you landed.");
        co_return stays();
    }
    s.say(
        "With the map and compass you feel confident you will be able to find your way "
        "wherever you land. You put on the parachute, wait for a gust of wind and take to the "
        "skies, like an..... <press enter>");
    // The landing and the points come after this wait: if it ends in an exception, the coroutine
    // stops here and neither happens.
    co_await s.io().pause();
    s.say(
        "Like an EAGLE!!! You glide down the cliff and land with a bump safely on the ground. "
        "Well done!!! You have made it to level 2!");
    s.say(
        "Now you will just have to wait until Orvo makes level 2... Until then, happy "
        "adventuring!");
    s.inc_score(10, "parachute");
    co_return stays();
}

using Edge = Row<Cliff>;
// Order matters, as the rows overlap: "jump with parachute" meets the jump row before the
// parachute one, so it kills instead of gliding. The row that takes anything must stay last, or it
// would hide those after it.
const std::array edge_rows{
    Edge{equals("look"),
         [](Cliff& s) {
             s.describe();
             return stays();
         }},
    Edge{equals("look river"), says("The river is powerful!")},
    Edge{contains("swim"),
         [](Cliff& s) {
             s.say(
                 "You foolishly take a running leap into the deadly river. You fight for "
                 "breath and the river swirls you around, but you cannot break free and drown.");
             // Death is only flagged here; the row still returns stays(), so ending the game is
             // left to whoever runs the scene.
             s.dead = true;
             return stays();
         }},
    Edge{contains_any_of({"jump", "leap"}),
         [](Cliff& s) {
             s.say(
                 "You say a quick prayer and jump off the cliff and die instantly on the rocks "
                 "below.");
             s.dead = true;
             return stays();
         }},
    Edge{equals("look cliff"),
         says("You edge slowly to the edge of the cliff and peer down. It is 100\"s of metres to "
              "the bottom!")},
    Edge{equals("look down"), says("Never, ever look down!")},
    Edge{contains("climb"),
         [](Cliff& s) {
             climb(s);
             return stays();
         }},
    Edge{contains("parachute"), glide_down},
    Edge{equals("leave"), [](Cliff& s) { return s.go<LeavePlane>(); }},
    Edge{equals("hint"),
         says("The way down the cliff could be your only way out, if only you could find a safe "
              "way to do that.")},
    Edge{anything(), says("You cant do that")},
};

}  // namespace

void Cliff::describe() {
    say("You come to a massive cliff where a raging river thunders over the edge...");
    io().blank();
    io().show(pictures::cliff);
    io().blank();
}

// Passes on the task without awaiting it. A glide in progress holds the scene by reference, so the
// scene must outlive the task.
Task<NextScene> Cliff::apply_action(const std::string& command) {
    same_scene = true;
    return first_match<Cliff>(*this, edge_rows, command);
}

}  // namespace thornwallowtrail
