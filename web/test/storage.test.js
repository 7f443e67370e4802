// A browser that refuses local storage altogether (storage switched off, some
// private modes) throws as soon as the page so much as names it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { localStore } from '../storage.js';

test('local storage that throws when it is named reads as empty and refuses writes', (t) => {
  const had = Object.getOwnPropertyDescriptor(globalThis, 'localStorage');
  Object.defineProperty(globalThis, 'localStorage', {
    configurable: true,
    get() { throw new Error('SecurityError: access is denied for this document'); },
  });
  t.after(() => {
    if (had) Object.defineProperty(globalThis, 'localStorage', had);
    else delete globalThis.localStorage;
  });
  const store = localStore();
  assert.equal(store.get('drone.set'), null);
  assert.equal(store.set('drone.set', '{}'), false);
  assert.doesNotThrow(() => store.remove('drone.pad'));
});
