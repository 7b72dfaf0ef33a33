#include "shell/pictures.h"

namespace thornwallowtrail::pictures {

// One string per line, so that each drawing reads here as it is printed; the
// formatter would pack the short lines together.
namespace {

// clang-format off
constexpr std::array<std::string_view, 13> crash_rows{
    R"(                   (    )   (    )            __)",
    R"(                 (    (   )    )   )         |  \)",
    R"(                  (    )   (    )            |   \)",
    R"(                    (    )  (   )            |    \)",
    R"(                      (   ) (  )         ____|     \)",
    R"(                        (  ) ( )        /  o |      \)",
    R"(                          ( ) )        /  o  |_______\=====)",
    R"(                           ( (        /  o   /)",
    R"(                            ) )      /  o   /)",
    R"(                           ( (      /  o   /)",
    R"(                            ) )    /      /)",
    R"(                           ( (    /      /)",
    R"(    ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~)",
};

constexpr std::array<std::string_view, 10> tombstone_rows{
    "\t\t",
    R"(                  _)",
    R"(                _| |_)",
    R"(               |_   _|)",
    R"(           _.----| |----._)",
    R"(         .'               '.)",
    R"(        /      R  I  P      \)",
    R"(        |                   |)",
    R"(        |                   |)",
    R"(     ^^^^^^^^^^^^^^^^^^^^^^^^^^)",
};

// Trailing blanks are kept: every line is exactly as wide as the radio.
constexpr std::array<std::string_view, 15> radio_rows{
    " (  (   )  ) ",
    "(  (  o  )  )",
    " (  ( | )  ) ",
    "      |      ",
    "      |      ",
    "      |      ",
    "      |      ",
    "   ___|___   ",
    "  |  ___  |  ",
    "  | |___| |  ",
    "  |  o o  |  ",
    "  | ::::: |  ",
    "  | ::::: |  ",
    "  | ::::: |  ",
    "  |_______|  ",
};
// clang-format on

}  // namespace

const Picture crash{
    crash_rows,
    "The tail of a crashed plane juts up out of the ground, with smoke rising beside it."};
const Picture tombstone{
    tombstone_rows,
    "A headstone with a cross on top and the letters R I P, standing on the grass."};
const Picture radio{
    radio_rows, "A hand-held two-way radio with its aerial up and signal waves around the tip."};

}  // namespace thornwallowtrail::pictures
