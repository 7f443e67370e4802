// What a run hands the examiner and takes from it: the time between states, each
// new item's wind and instruction, the demonstration's requests, the fault marks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Run } from '../run.js';
import { table } from './flight.js';
import { COURSE, state } from './fixtures.js';

const SPEC = JSON.parse(readFileSync(new URL('../drone.json', import.meta.url), 'utf8'));

// Items over A that end by themselves 0.6 s after they begin, the middle one in a
// crosswind from the item's side.
function shortItems() {
  const ex = table();
  const item = (id, title, more) => ({ id, title, start: 'air:A', say: '{dir} 보기', legs: [{ do: 'call' }], ...more });
  ex.items = [item('a', '첫째'), item('b', '둘째', { wind: 2.5 }), item('c', '셋째')];
  return ex;
}

test('each item after the first sends its wind, or the weather\'s again, and shows its instruction', () => {
  const said = { cmds: [], toasts: [] };
  const page = {
    cmd: (...c) => said.cmds.push(...c),
    toast: (text, kind = 'info') => said.toasts.push([kind, text]),
    speak: () => {},
  };
  const r = new Run('exam', undefined, {
    tables: { exam: shortItems(), course: COURSE, spec: SPEC }, side: -1, wind: [1.5, 0, 0.3], page, onResult: () => {},
  });
  r.place([1.5, 0, 0.3]);
  const over = (t) => state({ t, x: 0, y: 4, z: -22.5 });
  r.reachStart(over(10), said.cmds.length);
  const sent = [];
  for (const t of [10, 10.7, 10.75, 11.45, 11.5, 12.2]) {
    said.cmds = [];
    said.toasts = [];
    r.score(over(t), {});
    sent.push([said.cmds, said.toasts.filter(([kind]) => kind === 'info')]);
  }
  assert.deepEqual(sent.map(([cmds]) => cmds), [[], ['wind:-2.5,0,0.25'], [], ['wind:1.5,0,0.3'], [], []]);
  assert.deepEqual(sent[1][1], [['info', '둘째 — 오른쪽 보기']]);
  assert.deepEqual(sent[3][1], [['info', '셋째 — 오른쪽 보기']]);
  assert.ok(r.exam.done);
});

test('a demonstration asks for the mode its first leg needs, then for the motors', () => {
  const cmds = [];
  const page = { cmd: (...c) => cmds.push(...c), toast: () => {}, speak: () => {} };
  const r = new Run('demo', ['normal'], {
    tables: { exam: table(), course: COURSE, spec: SPEC }, side: 1, wind: [0, 0, 0], page, onResult: () => {},
  });
  r.place([0, 0, 0]);
  const onF = (t, over) => state({ t, x: 6, y: 0, z: -13, landed: true, armed: false, ...over });
  r.reachStart(onF(10, { mode: 'gps' }), cmds.length);
  const asked = [];
  for (const [t, over] of [[10, { mode: 'gps' }], [10.05, { mode: 'gps' }], [10.1, { mode: 'atti' }], [10.15, { mode: 'atti' }]]) {
    cmds.length = 0;
    r.score(onF(t, over), {});
    r.sticks(onF(t, over), true, { thr: 0, yaw: 0, pitch: 0, roll: 0 });
    asked.push([...cmds]);
  }
  assert.deepEqual(asked, [['mode:atti'], ['mode:atti'], ['arm:1'], ['arm:1']]);
});

// A run of one item that starts in the air over A, already at its start.
function overA(legs, page) {
  const ex = table();
  ex.items = [{ id: 'x', title: '연습', start: 'air:A', say: '', legs }];
  const r = new Run('item', ['x'], { tables: { exam: ex, course: COURSE, spec: SPEC }, side: 1, wind: [0, 0, 0], page, onResult: () => {} });
  r.place([0, 0, 0]);
  r.reachStart(state({ x: 0, y: 4, z: -22.5 }), Infinity);
  return r;
}

const quiet = { cmd: () => 0, toast: () => {}, speak: () => {} };

test('the examiner gets the state time since the last state: none at first, at most 0.2 s, never negative', () => {
  const r = overA([{ do: 'hover', s: 600 }], quiet);
  const steps = [];
  const update = r.exam.update.bind(r.exam);
  r.exam.update = (st, sticks, dt) => { steps.push(dt); update(st, sticks, dt); };
  for (const t of [10, 10.0625, 10.5, 10.25, 10.375]) r.score(state({ t, x: 0, y: 4, z: -22.5 }), {});
  assert.deepEqual(steps, [0, 0.0625, 0.2, 0, 0.125]);
});

test('every reason leaves a fault mark where it was recorded; an item\'s result does not', () => {
  const r = overA([{ do: 'hover', s: 0.5 }], quiet);
  const over = (t, x) => state({ t, x, y: 4, z: -22.5 });
  r.score(over(10, 0), {});
  r.score(over(10.25, 1.5), {});
  r.score(over(10.5, 1.5), {});
  r.score(over(10.75, 1.5), {});
  assert.ok(r.exam.done);
  assert.deepEqual(r.marks, [[1.5, -22.5, 0, 'U · 연습: 호버링 중 자리 이탈 (1m 넘음)']]);
});

test('the examiner\'s call is shown briefly and spoken; no other event is spoken', () => {
  const toasts = [];
  const spoken = [];
  let now = 0;
  const page = { cmd: () => 0, toast: (...t) => toasts.push(t), speak: (t) => spoken.push([now, t]) };
  // a reason at 10.125 s, the call at 10.5 s
  const r = overA([{ do: 'hover', s: 0.5 }, { do: 'call', say: '비상!' }, { do: 'hover', s: 600 }], page);
  for (const [t, x] of [[10, 0], [10.125, 1.5], [10.25, 1.5], [10.375, 1.5], [10.5, 1.5], [10.625, 1.5]]) {
    now = t;
    r.score(state({ t, x, y: 4, z: -22.5 }), {});
  }
  assert.deepEqual(spoken, [[10.5, '비상']]);
  assert.deepEqual(toasts.filter(([, kind]) => kind === 'call'), [['비상!', 'call', 2500]]);
  assert.ok(toasts.some(([text, kind, ms]) => kind === 'minus' && ms === 4000 && text.startsWith('U ·')));
});
