// One tab plays at a time. Saved games are written from the tab's memory,
// so two tabs playing at once could lose each other's work. One tab plays;
// another waits and offers to play there instead, taking the game over from
// the first, which then says so. A Web Lock marks the tab that plays; where
// the browser has none (plain http from any host but localhost), the tabs
// agree over a BroadcastChannel.
//
// This module owns the tab's role: 'starting', then 'playing', 'waiting'
// (another tab plays), 'lost' (another tab took the game over) or 'failed'
// (the game could not start here, or stopped).

export const LOCK_NAME = 'thornwallowtrail-saved-games';

// `locks` is the browser's Web Locks (or nothing), `channel` a
// BroadcastChannel named LOCK_NAME (or nothing). Each change of role is
// told to the listeners given to onRole, in order.
export function createTabs({ locks, channel, answerWithinMs = 300 }) {
  let role = 'starting';
  const listeners = [];
  let answered = false; // another tab said it plays
  // A browser whose settings forbid the page to keep anything refuses its
  // Web Locks too: the tabs then agree over the channel.
  let useLocks = Boolean(locks);

  function become(next) {
    role = next;
    for (const listener of listeners) listener(next);
  }

  // This tab plays, unless it plays already or cannot.
  function begin() {
    if (role === 'playing' || role === 'failed') return;
    become('playing');
  }

  function wait() {
    if (role === 'failed') return;
    become('waiting');
  }

  // Another tab took the game.
  function lose() {
    if (role === 'playing') become('lost');
  }

  // Without Web Locks, tabs that start together (a restored session) must
  // still agree on one player: each starting tab announces a random ticket,
  // answers the announcements it hears while it starts, and the lowest
  // ticket heard plays.
  const ticket = crypto.getRandomValues(new Uint32Array(2)).join('.');
  let lowerTicket = false; // a tab starting beside this one drew lower
  const lower = (other) => {
    const [a, b] = other.split('.').map(Number);
    const [c, d] = ticket.split('.').map(Number);
    return a < c || (a === c && b < d);
  };

  // Asks to play: at once where no other tab plays, or, with `takeOver`,
  // taking the game from the tab that does.
  function claim(takeOver) {
    const held = new Promise(() => {}); // until the tab closes or loses it
    if (useLocks) {
      let answeredByLocks = false;
      locks
        .request(LOCK_NAME, takeOver ? { steal: true } : { ifAvailable: true }, (lock) => {
          answeredByLocks = true;
          if (!lock) {
            wait();
            return undefined;
          }
          begin();
          return held;
        })
        .catch(() => {
          if (answeredByLocks) {
            // Stolen by another tab.
            lose();
            return;
          }
          useLocks = false;
          claim(takeOver);
        });
      return;
    }
    if (!channel || takeOver) {
      channel?.postMessage({ type: 'take' });
      begin();
      return;
    }
    channel.postMessage({ type: 'who', ticket });
    setTimeout(() => (answered || lowerTicket ? wait() : begin()), answerWithinMs);
  }

  channel?.addEventListener('message', ({ data }) => {
    if (!data || typeof data !== 'object') return;
    if (data.type === 'who' && role === 'playing') {
      channel.postMessage({ type: 'playing' });
    } else if ((data.type === 'who' || data.type === 'starting') && role === 'starting') {
      if (typeof data.ticket === 'string' && data.ticket !== ticket && lower(data.ticket)) lowerTicket = true;
      if (data.type === 'who') channel.postMessage({ type: 'starting', ticket });
    } else if (data.type === 'playing') {
      answered = true;
    } else if (data.type === 'take' && !useLocks) {
      lose();
    }
  });

  return {
    role: () => role,
    isPlaying: () => role === 'playing',
    onRole: (listener) => listeners.push(listener),
    claim,
    // The game could not start here, or stopped: this tab plays no more.
    fail: () => {
      if (role !== 'failed') become('failed');
    },
  };
}
