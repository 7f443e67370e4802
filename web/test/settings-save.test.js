// The practice settings are written back whole: what the page does not know stays,
// and a URL override is kept from the next change on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Settings, SET_KEY, SET_DEFAULTS } from '../settings.js';
import { localStore } from '../storage.js';
import { memStore } from './fixtures.js';

test('a change writes every setting back, unknown keys and URL overrides included', () => {
  const store = memStore({ [SET_KEY]: '{"wind":"3","later":{"a":1},"goal":6}' });
  const settings = new Settings(store, new URLSearchParams('sky=night&learner=lee'));
  assert.equal(store.data[SET_KEY], '{"wind":"3","later":{"a":1},"goal":6}', 'loading writes nothing');
  settings.set('side', '-1');
  assert.equal(settings.values.goal, SET_DEFAULTS.goal, 'a goal this page cannot read reads as the default');
  assert.deepEqual(JSON.parse(store.data[SET_KEY]), {
    ...SET_DEFAULTS, wind: '3', sky: 'night', side: '-1', later: { a: 1 }, goal: 6,
  });
});

test('a stored value this page cannot read is written back as stored until the page or the URL sets it', () => {
  const stored = '{"wind":2,"sky":["night","fog"],"goal":{"hours":15},"learner":null}';
  const store = memStore({ [SET_KEY]: stored });
  const settings = new Settings(store, new URLSearchParams('wind=3'));
  settings.set('guide', '0');
  assert.deepEqual(JSON.parse(store.data[SET_KEY]), {
    ...SET_DEFAULTS, wind: '3', sky: ['night', 'fog'], guide: '0', learner: null, goal: { hours: 15 },
  });
  settings.set('goal', '10');
  settings.set('learner', 'kim');
  assert.deepEqual(JSON.parse(store.data[SET_KEY]), {
    ...SET_DEFAULTS, wind: '3', sky: ['night', 'fog'], guide: '0', learner: 'kim', goal: '10',
  });
});

test('a storage that refuses to remove neither throws nor stops', () => {
  const refusing = { removeItem() { throw new Error('denied'); } };
  assert.doesNotThrow(() => localStore(refusing).remove('drone.pad'));
  assert.doesNotThrow(() => localStore(undefined).remove('drone.pad'));
});
