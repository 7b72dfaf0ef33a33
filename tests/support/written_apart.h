#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "saves/kept_moment.h"
#include "shell/screen_recorder.h"
#include "support/scripted_console.h"
#include "support/session.h"

namespace thornwallowtrail::test {

// A store whose writer has a thread of its own reads each moment there while
// the game prints on: what it reads must be the moment's own lines, never the
// log the game's screen adds to (a sanitized build sees the difference).
inline void expect_moments_written_apart(MomentStore& store, Moment moment) {
    ScriptedConsole player;
    ScreenRecorder recorder(player);
    for (int round = 0; round < 300; ++round) {
        moment.screen = recorder.screen();
        store.keep(moment);
        std::thread writing([&store] { store.finish(); });
        for (int line = 0; line < 150; ++line) recorder.print("line " + std::to_string(line));
        writing.join();
    }
    const std::optional<std::string> text = store.read();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(read_moment(*text).screen.size(), ScreenRecorder::kMaxLines);
}

}  // namespace thornwallowtrail::test
