// The hooks the game's module calls (Module.page): one for each function
// of src/browser/page_hooks.cpp, and nothing else reaches the page from the
// module. Each is called synchronously, from inside a call the page made
// into the game (play.js): none calls the game back. Where the page must
// wait for something (the database), it says what it will do and answers
// the game later.

// What the hooks hand on to: `log` (log.js), `settings` (settings.js),
// `moments` (moment.js); and from play.js, `reading` (what the next line is
// read for), `awaits`, `ended`, `stopped`, `transcript`, `continued`; and
// `tell`, a line for the player outside the game's screen.
export function createHooks({ log, settings, moments, reading, awaits, ended, stopped, transcript, continued, tell }) {
  return {
    // A line the game shows: 'prose' wraps to the page, 'drawn' (a row of a
    // picture) never wraps, 'laid out' (a line of a table of commands) is
    // text that does not wrap either.
    print: (text, kind) => log.print(text, kind),
    // The screen is cleared: a fresh one starts at the top of the log.
    clear: () => log.clear(),
    // A whole picture: its rows, drawn and hidden from screen readers, and
    // the one sentence they hear in its place.
    picture: (rows, description) => log.picture(rows, description),
    // Whether the player's setting says to describe pictures in words.
    describesPictures: () => settings.describesPictures(),
    // The game's next wait is a line read for 'command', 'answer' or
    // 'leaving' (the last Enter); Undo is offered there only where
    // `canTakeBack`.
    beforeRead: (what, canTakeBack) => reading(what, canTakeBack),
    // What the game waits for, now that the call into it returns: 'line',
    // or 'store', the saved games' folder changed and the database must
    // keep the change before the game says it was done.
    awaits: (what) => awaits(what),
    // The game has ended: it waits for nothing more.
    gameEnded: () => ended(),
    // The game stopped on an error of its own; the words are for a bug report.
    stopped: (words) => stopped(words),
    // Text for the transcript, in the terminal's format.
    transcript: (text) => transcript.push(text),
    // The transcript can no longer be kept.
    transcriptFailed: () => tell('The transcript of this game could not be kept.'),
    // The kept record, read before the game started: { contents } (bytes),
    // { failure }, or null for none.
    keptMoment: () => moments.kept(),
    // The game's moment at a command read, as bytes to keep; returns the
    // failure of an earlier write not yet told, or null.
    keepMoment: (bytes) => moments.keep(bytes),
    // The game is won or lost: the kept moment goes, after the writes
    // handed over before; the next line is read once it is gone.
    dropMoment: () => {
      moments.drop();
    },
    // Where the refused record went ({ name } or { failure }), or null while
    // it was not moved: the game then asks the page to move it first.
    movedAside: () => moments.movedAside(),
    // A line for the player outside the game's screen.
    tell: (line) => tell(line),
    // The game goes on from the kept moment, whose seed this is.
    continued: (seed) => continued(seed),
  };
}
