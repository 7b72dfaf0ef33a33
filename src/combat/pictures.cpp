#include "combat/pictures.h"
namespace thornwallowtrail::pictures {
const std::array<std::string_view, 13> bat{"DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat", "DRAFT bat"};
const std::array<std::string_view, 14> snake{"DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake", "DRAFT snake"};
const std::array<std::string_view, 23> minotaur{"DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur", "DRAFT minotaur"};
}
