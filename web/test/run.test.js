import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Run, Runs, RESULT_DELAY_MS } from '../run.js';
import { ArmGesture } from '../runs.js';
import { PracticeLog, NONAME } from '../records.js';
import { saveResult } from '../saveresult.js';
import { table } from './flight.js';
import { COURSE, state, memStore } from './fixtures.js';

const SPEC = JSON.parse(readFileSync(new URL('../drone.json', import.meta.url), 'utf8'));

// A run with a page that notes what it is told; `shown` holds the notices still up.
function run(kind, items, onResult = () => {}, settings) {
  const said = { cmds: [], toasts: [], spoken: [], shown: [] };
  const page = {
    cmd: (...c) => said.cmds.push(...c), // the number of the last command, as the link answers
    toast: (text, kind = 'info') => {
      said.toasts.push([kind, text]);
      const notice = { text, remove: () => { said.shown = said.shown.filter((n) => n !== notice); } };
      said.shown.push(notice);
      return notice;
    },
    speak: (t) => said.spoken.push(t),
  };
  const r = new Run(kind, items, { tables: { exam: table(), course: COURSE, spec: SPEC }, side: 1, wind: [1.5, 0, 0.3], settings, page, onResult });
  return { r, said };
}

// Straight-line item from its air start at A: 4 m over the point.
const atA = (over = {}) => state({ x: 0, y: 4, z: -22.5, ...over });

test('a run waits for its start place before it scores, and places the airframe there', () => {
  const { r, said } = run('item', ['straight']);
  said.cmds.push('trail:clear');
  r.place([1, 0, 0.3]);
  assert.deepEqual(said.cmds, ['trail:clear', 'pos:0,4,-22.5,0', 'wind:1.5,0,0.3', 'mode:gps']);
  assert.equal(r.exam.base, 4, 'an air start sets the reference altitude');
  r.reachStart(state({ z: -15 }), 4);
  r.score(state({ z: -15 }), {});
  assert.equal(r.waiting, true);
  assert.equal(r.track.length, 0);
  r.reachStart(atA(), 4);
  r.score(atA(), {});
  assert.equal(r.waiting, false);
  assert.equal(r.track.length, 1);
  const free = run('free').r;
  assert.deepEqual(free.placeCommands([0, 0, 0]), ['reset:H', 'mode:gps', 'wind:0,0,0']);
  assert.equal(free.scored, false);
});

test('a demonstration is flown by the pilot until a stick passes half travel', () => {
  const { r, said } = run('demo', ['straight']);
  const idle = { thr: 0, yaw: 0, pitch: 0, roll: 0 };
  assert.equal(r.sticks(atA(), true, idle), idle, 'no pilot before the airframe is at its start');
  r.reachStart(atA(), 0);
  r.score(atA(), {});
  const flown = r.sticks(atA({ t: 10.05 }), true, { thr: 0.5, yaw: 0, pitch: 0, roll: 0 });
  assert.ok(r.pilot, 'exactly half travel does not take over');
  assert.ok(Object.keys(flown).every((k) => ['thr', 'yaw', 'pitch', 'roll'].includes(k)));
  const mine = { thr: 0, yaw: 0, pitch: 0.55, roll: 0 };
  assert.equal(r.sticks(atA({ t: 10.1 }), true, mine), mine);
  assert.equal(r.pilot, null);
  assert.equal(r.kind, 'exam');
  assert.equal(r.scored, false, 'a taken-over demonstration is still not logged');
  assert.deepEqual(said.toasts.at(-1), ['info', '조종을 넘겨받았어요 — 이어서 직접 해 보세요']);
});

// Switching the motors off in the air disqualifies: the quickest end of a run.
function endRun(r) {
  r.reachStart(atA(), 0);
  r.score(atA(), {});
  r.score(atA({ t: 10.05, armed: false }), {});
  assert.equal(r.exam.done, true);
}

test('the result sheet opens once, 1.5 s after the end, unless a new run closes it first', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const opened = [];
  const { r } = run('item', ['straight'], (x) => opened.push(x));
  endRun(r);
  r.score(atA({ t: 10.1, armed: false }), {});
  t.mock.timers.tick(RESULT_DELAY_MS - 1);
  assert.deepEqual(opened, []);
  t.mock.timers.tick(1);
  assert.deepEqual(opened, [r]);

  const cut = run('item', ['straight'], (x) => opened.push(x)).r;
  endRun(cut);
  t.mock.timers.tick(300);
  cut.close();
  t.mock.timers.tick(RESULT_DELAY_MS);
  assert.deepEqual(opened, [r]);
});

test('a finished run hands its result over once, to whoever asks first', () => {
  const going = run('item', ['straight']).r;
  going.reachStart(atA(), 0);
  going.score(atA(), {});
  assert.equal(going.takeResult(), false, 'not before the end');
  // The sheet, a new start and the page being left may all ask, in any order.
  const ended = run('item', ['straight']).r;
  endRun(ended);
  assert.deepEqual([ended.takeResult(), ended.takeResult(), ended.takeResult()], [true, false, false]);
  ended.close();
  assert.equal(ended.takeResult(), false);
});

test('a run replaced by a new start takes back the notices it showed', () => {
  const { r, said } = run('demo', ['straight']);
  r.notify('A → E 50m', 'info', 6000);
  r.reachStart(atA(), 0);
  r.score(atA(), {});
  r.sticks(atA({ t: 10.05 }), true, { thr: 0, yaw: 0, pitch: 0.55, roll: 0 });
  endRun(r);
  assert.deepEqual(said.shown.map((n) => n.text), ['A → E 50m', '조종을 넘겨받았어요 — 이어서 직접 해 보세요', '실격 — 공중에서 시동이 꺼짐']);
  r.close();
  assert.deepEqual(said.shown, []);
});

// A state published before the placement may already look like the start place:
// a demonstration that landed on the pad it starts from again, or a learner
// hovering over the place an air start begins over.
test('only a state that shows the placement starts the run', () => {
  const rows = [
    ['demo', ['takeoff'], state({ landed: true, armed: true }), state({ landed: true, armed: false, y: 0 })],
    ['item', ['hover'], state({ y: 9 }), state()],
    ['item', ['straight'], atA({ y: 12 }), atA()],
  ];
  for (const [kind, items, before, after] of rows) {
    const { r, said } = run(kind, items);
    said.cmds.push('trail:clear', 'guide:1');
    r.place([0, 0, 0]);
    const placed = said.cmds.length;
    r.reachStart(before, placed - 1);
    r.score(before, {});
    assert.equal(r.waiting, true, `${items}: a state from before the move`);
    assert.equal(r.exam.leg, null);
    r.reachStart(after, placed);
    r.score(after, {});
    assert.equal(r.waiting, false, `${items}: the first state after it`);
    assert.deepEqual(r.exam.list[0].why, []);
  }
  const { r, said } = run('demo', ['takeoff']);
  r.place([0, 0, 0]);
  const onPad = (over) => state({ landed: true, armed: false, y: 0, ...over });
  r.reachStart(onPad(), 3);
  r.score(onPad(), {});
  r.sticks(onPad({ t: 10.05 }), true, {});
  assert.equal(said.cmds.at(-1), 'arm:1', 'the pilot arms the motors the placement switched off');
});

test('track rows at least 0.1 s of state time apart', () => {
  const { r } = run('item', ['straight']);
  r.reachStart(atA({ t: 0 }), 0);
  for (const t of [0, 0.05, 0.1, 0.14, 0.2]) r.score(atA({ t }), {});
  assert.deepEqual(r.track.map((row) => row[0]), [0, 0.1, 0.2]);
  assert.ok(Math.abs(r.sec - 0.2) < 1e-9);
  // Recorded on after the end, under the last item: an index the record's items have.
  r.exam.i = r.exam.list.length;
  r.exam.done = true;
  r.score(atA({ t: 0.35 }), {});
  r.close();
  assert.deepEqual(r.track.map((row) => row[5]), [0, 0, 0, 0]);
});

// State times are single-precision sums of the module's 1/120 s steps. At 20 or
// 60 frames a second a state comes every 6 steps, at 10 every 12: either way the
// tenths of a second between them make a row each, however far into the flight.
// At about 22 a state comes every 11 steps, a step short of a tenth: a row comes
// every other state, never two closer than a tenth.
test('a track row every tenth of a second of state time, at every rate states come at', () => {
  const STEP = Math.fround(1 / 120);
  for (const [every, from, rows = 101] of [[6, 0], [6, 12000], [12, 12000], [6, 600000], [12, 600000], [11, 12000, 55]]) {
    const { r } = run('item', ['straight']);
    r.reachStart(atA({ t: 0 }), 0);
    for (let k = from; k <= from + 1200; k += every) r.score(atA({ t: Math.fround(k * STEP) }), {});
    assert.equal(r.track.length, rows, `a state every ${every} steps from ${from * STEP} s`);
  }
});

test('the trail keeps airborne points more than 0.3 m apart, at most 600', () => {
  const { r } = run('free');
  r.extendTrail(state({ landed: true, x: 5 }));
  r.extendTrail(state({ x: 0 }));
  r.extendTrail(state({ x: 0.3 }));
  r.extendTrail(state({ x: 0.31 }));
  assert.deepEqual(r.trail, [[0, -15], [0.31, -15]]);
  for (let i = 0; i < 700; i++) r.extendTrail(state({ x: i }));
  assert.equal(r.trail.length, 600);
});

// Started while the airframe flies elsewhere: the minimap's trail would otherwise
// run from there to where the run begins.
test('a started run\'s trail begins with the first state that shows the airframe placed', () => {
  const far = state({ x: 15, y: 20, z: -40 });
  for (const [kind, items, placed] of [['free', undefined, state({ y: 3 })], ['item', ['straight'], atA()]]) {
    const { r, said } = run(kind, items);
    r.place([0, 0, 0]);
    r.extendTrail(far, said.cmds.length - 1);
    r.extendTrail(placed, said.cmds.length);
    assert.deepEqual(r.trail, [[placed.x, placed.z]], kind);
  }
});

test('runs keep the last scored or demonstration start and ignore unknown item lists', (t) => {
  const made = [];
  const settings = { wind: '0' };
  const runs = new Runs((kind, items) => { made.push([kind, items]); return { kind }; }, settings, table().items);
  assert.equal(runs.lastStart, null);
  runs.begin('item', ['nope']);
  runs.begin('free');
  assert.deepEqual(runs.lastStart, { kind: 'item', items: undefined });
  runs.begin('demo', ['hover', 'nope']);
  assert.deepEqual(runs.lastStart, { kind: 'demo', items: ['hover', 'nope'] });
  assert.deepEqual(made.map(([k]) => k), ['free', 'item', 'free', 'demo']);
  assert.deepEqual(runs.weather().map((v) => v + 0), [0, 0, 0]);
  // Every start draws the wind's direction anew.
  settings.wind = '1';
  t.mock.method(Math, 'random', () => 0.25);
  runs.begin('free');
  assert.deepEqual(runs.weather(), [0, 1.5, 0.3]);
});

test('the arming gesture acts once per hold, after more than 800 ms', () => {
  const g = new ArmGesture();
  const held = { thr: -0.6, pitch: -0.6, yaw: 0.6, roll: -0.6 };
  const ground = state({ landed: true, armed: false });
  assert.equal(g.check(ground, held, 0), null);
  assert.equal(g.check(ground, held, 800), null);
  assert.equal(g.check(ground, held, 801), true);
  assert.equal(g.check(ground, held, 3000), null);
  assert.equal(g.check(ground, { ...held, yaw: 0 }, 3100), null);
  assert.equal(g.check(state({ landed: true, armed: true }), held, 3200), null);
  assert.equal(g.check(state({ landed: true, armed: true }), held, 4100), false);
});

test('a finished run is logged and saved with its own start; a demonstration never', async () => {
  const saved = [];
  const invoke = async (name, args) => { if (name === 'session_save') saved.push(JSON.parse(args.json)); return {}; };
  const settings = { values: { learner: 'kim', wind: '1', sky: 'day', side: 'rand' } };
  const keep = (r, store = memStore()) => {
    saveResult(r, { records: { log: new PracticeLog(store) }, settings, invoke, toast: () => {} });
    return new PracticeLog(store).all();
  };
  const item = run('item', ['straight']).r;
  endRun(item);
  const [entry] = keep(item);
  assert.deepEqual([entry.who, entry.kind, entry.fail], ['kim', '항목 연습', '공중에서 시동이 꺼짐']);
  const demo = run('demo', ['straight']).r;
  endRun(demo);
  assert.deepEqual(keep(demo), []);
  demo.handOver();
  assert.deepEqual(keep(demo), []);
  settings.values.learner = '';
  const unnamed = run('item', ['straight']).r;
  endRun(unnamed);
  assert.equal(keep(unnamed)[0].who, NONAME);
  await new Promise((done) => setImmediate(done));
  assert.deepEqual(saved.map((doc) => [doc.mode, doc.learner.name, doc.result.fail]),
    [['item', 'kim', '공중에서 시동이 꺼짐'], ['item', NONAME, '공중에서 시동이 꺼짐']]);
});

test('a run\'s record keeps the wind and side it was flown with, and the sky shown now', async () => {
  const saved = [];
  const invoke = async (name, args) => { if (name === 'session_save') saved.push(JSON.parse(args.json)); return {}; };
  const settings = { values: { learner: 'kim', wind: '1', sky: 'day', side: 'rand' } };
  const { r } = run('item', ['straight'], () => {}, { ...settings.values });
  // Chosen in the menu during the run: wind and side apply from the next start.
  Object.assign(settings.values, { wind: '3', sky: 'night', side: '-1' });
  endRun(r);
  saveResult(r, { records: { log: new PracticeLog(memStore()) }, settings, invoke, toast: () => {} });
  await new Promise((done) => setImmediate(done));
  assert.deepEqual(saved.map((doc) => doc.settings), [{ wind: '1', sky: 'night', side: 'rand' }]);
});
