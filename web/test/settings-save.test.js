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

test('a change over stored settings that are no object writes the defaults with that change', () => {
  for (const stored of ['not json', '[1,2]', '"wind"', '42', 'null']) {
    const store = memStore({ [SET_KEY]: stored });
    new Settings(store, null).set('wind', '3');
    assert.deepEqual(JSON.parse(store.data[SET_KEY]), { ...SET_DEFAULTS, wind: '3' }, stored);
  }
});

test('a storage that refuses to remove neither throws nor stops', () => {
  const refusing = { removeItem() { throw new Error('denied'); } };
  assert.doesNotThrow(() => localStore(refusing).remove('drone.pad'));
  assert.doesNotThrow(() => localStore(undefined).remove('drone.pad'));
});

// Two tabs of one browser share one store; each holds its own Settings, opened
// before the other changed anything.
function twoTabs(stored, queryA = '', queryB = '') {
  const store = memStore(stored === undefined ? {} : { [SET_KEY]: stored });
  const a = new Settings(store, new URLSearchParams(queryA));
  const b = new Settings(store, new URLSearchParams(queryB));
  return { store, a, b, stored: () => JSON.parse(store.data[SET_KEY]) };
}

test('a change in one tab is never undone by a change in the other, even one that missed the news', () => {
  const tabs = twoTabs('{"wind":"2","later":[1]}');
  tabs.a.set('learner', '김하늘');
  tabs.b.set('wind', '3');
  assert.deepEqual(tabs.stored(), { ...SET_DEFAULTS, wind: '3', learner: '김하늘', later: [1] });
  assert.equal(tabs.b.values.learner, '김하늘', 'the writing tab holds what it wrote');
  tabs.a.set('goal', '6');
  assert.deepEqual(tabs.stored(), { ...SET_DEFAULTS, wind: '3', learner: '김하늘', goal: '6', later: [1] });
});

test('a tab takes what another tab stored and answers the keys that changed for it', () => {
  const tabs = twoTabs(undefined);
  const before = tabs.store.data[SET_KEY] ?? null;
  tabs.a.set('learner', '김하늘');
  assert.deepEqual(tabs.b.take(tabs.store.data[SET_KEY], before), ['learner']);
  assert.equal(tabs.b.values.learner, '김하늘');
  assert.deepEqual(tabs.b.take('not json', tabs.store.data[SET_KEY]), ['learner'], 'damaged text reads as the defaults');
  assert.equal(tabs.b.values.learner, '');
});

test('URL overrides stay in the tab that was opened with them and are stored only while no other tab chose them', () => {
  // An empty parameter sets nothing, here as at load.
  const tabs = twoTabs('{"wind":"1","sky":"day"}', 'wind=0&sky=night&guide=');
  let before = tabs.store.data[SET_KEY];
  tabs.b.set('wind', '3');
  assert.deepEqual(tabs.a.take(tabs.store.data[SET_KEY], before), []);
  assert.deepEqual([tabs.a.values.wind, tabs.a.values.sky], ['0', 'night'], 'as at load');
  tabs.a.set('goal', '10');
  assert.deepEqual(tabs.stored(), { ...SET_DEFAULTS, wind: '3', sky: 'night', goal: '10' },
    'the sky no other tab chose is stored, the wind the other tab chose is kept');
  before = tabs.store.data[SET_KEY];
  tabs.b.set('sky', 'fog');
  assert.deepEqual(tabs.a.take(tabs.store.data[SET_KEY], before), []);
  tabs.a.set('wind', '2');
  assert.deepEqual(tabs.stored(), { ...SET_DEFAULTS, wind: '2', sky: 'fog', goal: '10' });
  before = tabs.store.data[SET_KEY];
  tabs.b.set('wind', '1');
  tabs.b.set('guide', '0');
  assert.deepEqual(tabs.a.take(tabs.store.data[SET_KEY], before), ['wind', 'guide'], 'a wind chosen here follows other tabs again');
});

test('a change the storage refused is kept in the tab, over what another tab stores meanwhile, and stored with its next change', () => {
  const store = memStore();
  let refuse = true;
  const settings = new Settings({ ...store, set: (k, v) => !refuse && store.set(k, v) }, null);
  settings.set('learner', '김하늘');
  assert.equal(settings.values.learner, '김하늘');
  const other = new Settings(store, null);
  other.set('wind', '3');
  assert.deepEqual(settings.take(store.data[SET_KEY], null), ['wind']);
  assert.deepEqual([settings.values.learner, settings.values.wind], ['김하늘', '3']);
  refuse = false;
  settings.set('goal', '6');
  assert.deepEqual(JSON.parse(store.data[SET_KEY]), { ...SET_DEFAULTS, wind: '3', learner: '김하늘', goal: '6' });
});
