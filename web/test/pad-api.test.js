// The browser's Gamepad API as the page finds it: absent, refused by the page's
// permissions, or listing empty slots. None of these may stop the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Pad, gamepads } from '../input.js';
import { gamepad, memStore } from './fixtures.js';

function withNavigator(nav, fn) {
  const before = Object.getOwnPropertyDescriptor(globalThis, 'navigator');
  Object.defineProperty(globalThis, 'navigator', { value: nav, configurable: true, writable: true });
  try {
    return fn();
  } finally {
    if (before) Object.defineProperty(globalThis, 'navigator', before);
    else delete globalThis.navigator;
  }
}

test('the pad list is empty without a usable Gamepad API, and keeps slot order with one', () => {
  const sticks = gamepad('sticks', [0.5, 0, 0, 0]);
  const refused = () => {
    throw new Error('SecurityError: gamepad is not allowed in this document');
  };
  const cases = [
    ['no navigator', undefined, []],
    ['no Gamepad API', {}, []],
    ['the API refuses the page', { getGamepads: refused }, []],
    ['the API answers nothing', { getGamepads: () => null }, []],
    ['empty slots come along', { getGamepads: () => [null, sticks] }, [null, sticks]],
  ];
  for (const [name, nav, want] of cases) {
    assert.deepEqual(withNavigator(nav, gamepads), want, name);
    // The default reader of the page: no pad, or the pad in the second slot.
    const read = withNavigator(nav, () => new Pad({ params: new URLSearchParams(), store: memStore() }).update());
    assert.equal(read?.yaw ?? null, want.length ? 0.5 : null, name);
  }
});
