// The page's tab coordination on its own, without a browser: coordinators on
// BroadcastChannels of one name stand for tabs without Web Locks.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createTabs, LOCK_NAME } from '../../src/browser/page/tabs.js';

// A tab's role as tabs.js keeps it; `settled` is the first it takes.
function openTab() {
  const channel = new BroadcastChannel(LOCK_NAME);
  const tabs = createTabs({ channel });
  const tab = { channel, claim: tabs.claim };
  Object.defineProperty(tab, 'role', { get: tabs.role });
  tab.settled = new Promise((resolve) => tabs.onRole(resolve));
  return tab;
}

test('tabs that start together agree on one player; a later one waits, and takes the game when asked', async () => {
  const tabs = [];
  try {
    for (let round = 0; round < 5; round += 1) {
      const together = [1, 2, 3, 4].map(openTab);
      tabs.push(...together);
      together.forEach((tab) => tab.claim(false));
      const roles = await Promise.all(together.map((tab) => tab.settled));
      assert.equal(roles.filter((role) => role === 'playing').length, 1, `round ${round}: ${roles}`);
      together.forEach((tab) => tab.channel.close());
    }

    const first = openTab();
    tabs.push(first);
    first.claim(false);
    assert.equal(await first.settled, 'playing');
    const later = openTab();
    tabs.push(later);
    later.claim(false);
    assert.equal(await later.settled, 'waiting');
    later.claim(true);
    assert.equal(later.role, 'playing');
    await new Promise((resolve) => first.channel.addEventListener('message', resolve, { once: true }));
    await new Promise((resolve) => setImmediate(resolve));
    assert.equal(first.role, 'lost');
  } finally {
    tabs.forEach((tab) => tab.channel.close());
  }
});
