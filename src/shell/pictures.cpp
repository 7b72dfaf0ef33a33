#include "shell/pictures.h"

namespace thornwallowtrail::pictures {

// One string per line, so that each drawing reads here as it is printed; the
// formatter would pack the short lines together.
// clang-format off
const std::array<std::string_view, 13> crash{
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

const std::array<std::string_view, 10> tombstone{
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
const std::array<std::string_view, 15> radio{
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

}  // namespace thornwallowtrail::pictures
