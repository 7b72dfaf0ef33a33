#include "shell/pictures.h"
namespace thornwallowtrail::pictures {
const std::array<std::string_view, 13> crash{
    "DRAFT crash", "DRAFT crash", "DRAFT crash", "DRAFT crash", "DRAFT crash",
    "DRAFT crash", "DRAFT crash", "DRAFT crash", "DRAFT crash", "DRAFT crash",
    "DRAFT crash", "DRAFT crash", "DRAFT crash"};
const std::array<std::string_view, 10> tombstone{
    "DRAFT tombstone", "DRAFT tombstone", "DRAFT tombstone", "DRAFT tombstone", "DRAFT tombstone",
    "DRAFT tombstone", "DRAFT tombstone", "DRAFT tombstone", "DRAFT tombstone", "DRAFT tombstone"};
const std::array<std::string_view, 15> radio{
    "DRAFT radio", "DRAFT radio", "DRAFT radio", "DRAFT radio", "DRAFT radio",
    "DRAFT radio", "DRAFT radio", "DRAFT radio", "DRAFT radio", "DRAFT radio",
    "DRAFT radio", "DRAFT radio", "DRAFT radio", "DRAFT radio", "DRAFT radio"};
}  // namespace thornwallowtrail::pictures
