// DRAFT: replaced by the real plane and crossroads.
#include "surface/plane.h"
#include "shell/screens.h"
namespace thornwallowtrail {
void Plane::describe() { print_plane(io()); }
NextScene Plane::apply_action(const std::string&) { same_scene = true; say("You cant do that"); return stays(); }
void Plane::print_chair() {}
void LeavePlane::describe() {}
NextScene LeavePlane::apply_action(const std::string&) { same_scene = true; return stays(); }
}  // namespace thornwallowtrail
