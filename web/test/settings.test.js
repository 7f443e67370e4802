import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadSettings, sideOption, SET_DEFAULTS } from '../settings.js';
import { localStore } from '../storage.js';

const q = (s) => new URLSearchParams(s);

test('stored settings over defaults, URL over both, junk gives defaults', () => {
  const cases = [
    [null, '', SET_DEFAULTS],
    ['not json', '', SET_DEFAULTS],
    ['[1,2]', '', SET_DEFAULTS],
    ['42', '', SET_DEFAULTS],
    ['{"wind":"3","extra":{"a":1}}', '', { ...SET_DEFAULTS, wind: '3', extra: { a: 1 } }],
    ['{"wind":"3"}', 'wind=0&sky=night', { ...SET_DEFAULTS, wind: '0', sky: 'night' }],
    ['{"wind":"3"}', 'wind=', { ...SET_DEFAULTS, wind: '3' }],
    ['{"side":"1","guide":"1"}', 'side=-1&guide=0', { ...SET_DEFAULTS, side: '-1', guide: '0' }],
    ['{"learner":"kim"}', 'learner=lee&goal=6', { ...SET_DEFAULTS, learner: 'kim' }],
    ['{"learner":null,"guide":1}', '', SET_DEFAULTS],
  ];
  for (const [stored, query, want] of cases) {
    assert.deepEqual(loadSettings(stored, q(query)), want, `${stored} ${query}`);
  }
});

test('side setting as the engine takes it', () => {
  assert.deepEqual(['rand', '1', '-1', '2', ''].map(sideOption), [undefined, 1, -1, undefined, undefined]);
});

test('a refusing storage neither throws nor stops', () => {
  const broken = { getItem() { throw new Error('denied'); }, setItem() { throw new Error('full'); } };
  const s = localStore(broken);
  assert.equal(s.get('drone.set'), null);
  assert.equal(s.set('drone.set', '{}'), false);
  assert.equal(localStore(undefined).get('x'), null);
});
