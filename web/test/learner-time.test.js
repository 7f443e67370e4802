// A learner's flight time is never lost to a refused write, to another window of
// the page or to a write-back that comes just short of the counting threshold.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FlyTime, cleanLearner, FLY_KEY } from '../records.js';
import { memStore } from './fixtures.js';

const stored = (store) => JSON.parse(store.data[FLY_KEY]);

// A memory store whose next `refusals` writes fail, as a full storage does.
function refusingStore(init, refusals) {
  const store = memStore(init);
  const set = store.set;
  store.set = (k, v) => (refusals-- > 0 ? false : set(k, v));
  return store;
}

test('exactly 5 s of counted time is not yet written, a moment more is', () => {
  const store = memStore({ [FLY_KEY]: '{"kim":100}' });
  const fly = new FlyTime(store);
  fly.add('kim', 5);
  assert.deepEqual(stored(store), { kim: 100 });
  fly.add('kim', 0.5);
  assert.deepEqual(stored(store), { kim: 105.5 });
});

test('time whose write was refused is written with the next one, beside another window\'s', () => {
  const store = refusingStore({ [FLY_KEY]: '{"kim":100}' }, 1);
  const mine = new FlyTime(store);
  const other = new FlyTime(store);
  mine.add('kim', 50); // written at once, and refused
  assert.deepEqual(stored(store), { kim: 100 });
  other.add('kim', 7);
  mine.save();
  assert.deepEqual(stored(store), { kim: 157 });
});

test('a learner\'s stored time never drops below what this window has counted', () => {
  const store = memStore({ [FLY_KEY]: '{"kim":100}' });
  const fly = new FlyTime(store);
  fly.add('kim', 10);
  store.data[FLY_KEY] = '{"kim":20,"lee":3}'; // an older copy written over it meanwhile
  fly.save();
  assert.deepEqual(stored(store), { kim: 110, lee: 3 });
});

test('a typed name loses its outer blanks, then is cut to 30 UTF-16 units without splitting a character', () => {
  const cases = [
    [`   ${'가'.repeat(40)}`, '가'.repeat(30)],
    ['\t김 하늘\n', '김 하늘'],
    ['   ', ''],
    // never cut inside a character: half of one is no text, which no record may hold
    [`${'가'.repeat(29)}😀`, '가'.repeat(29)],
    [`${'가'.repeat(28)}😀가`, `${'가'.repeat(28)}😀`],
  ];
  for (const [typed, want] of cases) assert.equal(cleanLearner(typed), want, JSON.stringify(typed));
});

test('time another window wrote shows here at once, with this window\'s time not yet written', () => {
  const store = memStore({ [FLY_KEY]: '{"kim":100}' });
  const mine = new FlyTime(store);
  const other = new FlyTime(store);
  mine.add('kim', 3);
  other.add('lee', 6);
  other.add('kim', 2);
  other.save();
  mine.take(store.data[FLY_KEY]);
  assert.deepEqual([mine.sec('kim'), mine.sec('lee')], [105, 6]);
  mine.save();
  assert.deepEqual(stored(store), { kim: 105, lee: 6 }, 'nothing counted twice');
});
