import { test } from 'node:test';
import assert from 'node:assert/strict';
import { engine, item, state } from './fixtures.js';

// Elements that count what the panels write to them.
class FakeElement {
  constructor(writes) {
    this.writes = writes;
    this.text = '';
    this.children = [];
    this.classList = { toggle: () => writes.push('class') };
    this.style = new Proxy({}, { set: (t, k, v) => { writes.push(`style.${k}`); t[k] = v; return true; } });
    this.g = null;
  }
  getContext() {
    this.g ??= drawings();
    return this.g;
  }
  // A canvas's picture, made at once.
  toBlob(done) { done(new Blob(['png'], { type: 'image/png' })); }
  get textContent() { return this.text; }
  set textContent(t) { this.writes.push('text'); this.text = t; }
  replaceChildren(...els) { this.writes.push('children'); this.children = els; }
  querySelectorAll() { return [new FakeElement(this.writes), new FakeElement(this.writes)]; }
  querySelector() { return new FakeElement(this.writes); }
  get firstElementChild() {
    this.child ??= new FakeElement(this.writes);
    return this.child;
  }
}

// A 2D context that keeps the names of the calls made on it, and in `made` the calls with their arguments.
function drawings() {
  const calls = [];
  const made = [];
  const call = (k) => (...a) => {
    calls.push(k);
    made.push([k, ...a]);
  };
  return new Proxy({ calls, made }, { get: (t, k) => (k in t ? t[k] : call(k)), set: () => true });
}

function fakePage() {
  const writes = [];
  const els = new Map();
  globalThis.document = {
    getElementById: (id) => els.get(id) ?? els.set(id, new FakeElement(writes)).get(id),
    createElement: () => new FakeElement(writes),
  };
  globalThis.addEventListener = () => {};
  return { writes, el: (id) => els.get(id) };
}

const { TaskBoard } = await import('../panels/taskboard.js');
const { StickMonitor } = await import('../panels/stickmon.js');
const { Minimap } = await import('../panels/minimap.js');
const { AltitudeBar } = await import('../panels/altbar.js');
const { COURSE } = await import('./fixtures.js');
const { fieldView } = await import('../fieldmap.js');

test('a task board frame writes only what changed', () => {
  const page = fakePage();
  const board = new TaskBoard();
  const exam = engine({ list: [item('이륙 비행'), item('착륙')], say: '이륙하세요', base: null, leg: { do: 'goto', tx: 0, tz: -10 } });
  board.update(state({ z: 0 }), exam);
  assert.equal(page.el('task-say').textContent, '이륙하세요');
  assert.equal(page.el('task-meter').children[0].textContent, '남은 거리 10.0m');
  page.writes.length = 0;
  board.update(state({ z: 0 }), exam);
  assert.deepEqual(page.writes, []);
  board.update(state({ z: -5 }), exam);
  assert.deepEqual(page.writes, ['text']);
  assert.equal(page.el('task-meter').children[0].textContent, '남은 거리 5.0m');
  // A result and the next item, after frames that changed neither, show in the list.
  exam.list[0].result = 'S';
  exam.i = 1;
  board.update(state({ z: -5 }), exam);
  const rows = page.el('task-list').children.map((li) => [li.textContent, li.className]);
  assert.deepEqual(rows, [['이륙 비행 S', 'S'], ['착륙', 'now']]);
  assert.equal(page.el('task-item').textContent, '2. 착륙');
});

test('the stick monitor writes nothing while the sticks stand still', () => {
  const page = fakePage();
  const mon = new StickMonitor();
  const sticks = { thr: 0.5, yaw: 0, pitch: 0, roll: -0.25 };
  mon.update(sticks, true);
  const [left, right] = mon.dots;
  const places = () => [left, right].map((d) => `${d.style.left} ${d.style.top}`);
  assert.deepEqual(places(), ['50% 29%', '39.5% 50%']);
  page.writes.length = 0;
  mon.update({ ...sticks }, true);
  assert.deepEqual(page.writes, []);
  // Moves under half a per cent of the box write nothing until they add up; a
  // stick let go stands exactly in the middle again.
  const cases = [
    // sticks, writes, places
    [{ ...sticks, thr: 0.503 }, [], ['50% 29%', '39.5% 50%']],
    [{ ...sticks, thr: 0.506 }, ['style.top'], ['50% 28.5%', '39.5% 50%']],
    [{ ...sticks, thr: 0.506, pitch: -0.003 }, [], ['50% 28.5%', '39.5% 50%']],
    [{ thr: 0, yaw: 0, pitch: 0, roll: 0 }, ['style.top', 'style.left'], ['50% 50%', '50% 50%']],
  ];
  for (const [v, writes, want] of cases) {
    page.writes.length = 0;
    mon.update(v, true);
    assert.deepEqual([page.writes, places()], [writes, want], JSON.stringify(v));
  }
});

test('the minimap draws again only when the marker, the trail or the target shows a change', () => {
  const page = fakePage();
  Object.assign(document.getElementById('map'), { width: 220, height: 300 });
  let resized = null;
  globalThis.ResizeObserver = class { constructor(fn) { resized = fn; } observe() {} };
  const map = new Minimap(COURSE);
  const run = { exam: null, trail: [] };
  const at = (over) => state({ x: 0, z: -15, yaw: 0, ...over });
  const goto = engine({ leg: { do: 'goto', tx: 0, tz: -22.5 } });
  // k = 3.45 px per m on the 220 x 300 canvas.
  const frames = [
    // what changes, drawn
    [() => at(), true],
    [() => at(), false],
    [() => at({ x: 0.1 }), false],
    [() => at({ x: 0.15 }), true], // 0.52 px from the marker drawn, though 0.17 from the last frame
    [() => at({ x: 0.15, yaw: 3 }), false],
    [() => at({ x: 0.15, yaw: 4.5 }), true],
    [() => { run.trail.push([0, -15]); return at({ x: 0.15, yaw: 4.5 }); }, true],
    [() => { run.trail.push([0.4, -15]); return at({ x: 0.15, yaw: 4.5 }); }, true],
    [() => { run.exam = goto; return at({ x: 0.15, yaw: 4.5 }); }, true],
    [() => at({ x: 0.15, yaw: 4.5 }), false],
    // Laid out at 165 px wide on a display of 2 device px per px: the buffer takes
    // 330 px for the 220 units, which clears it, and a unit is 0.67 device px.
    [() => { globalThis.devicePixelRatio = 2; resized([{ contentRect: { width: 165 } }]); return at({ x: 0.15, yaw: 4.5 }); }, true],
    [() => at({ x: 0.3 }), false],
    [() => at({ x: 0.35 }), true],
    [() => null, true],
    [() => null, false],
  ];
  const g = page.el('map').getContext();
  frames.forEach(([change, drawn], i) => {
    const before = g.calls.length;
    map.update(change(), run);
    assert.equal(g.calls.length > before, drawn, `frame ${i}`);
  });
});

test('the minimap rings the target of every leg flown to a point and marks the airframe where it stands', () => {
  const page = fakePage();
  Object.assign(document.getElementById('map'), { width: 220, height: 300 });
  globalThis.ResizeObserver = class { observe() {} };
  const { P } = fieldView({ width: 220, height: 300 }, COURSE);
  for (const [kind, ringed] of [['goto', true], ['takeoff', true], ['emergency', true], ['land', true], ['hover', false]]) {
    const map = new Minimap(COURSE);
    const g = page.el('map').getContext();
    g.made.length = 0;
    map.update(state({ x: 3, z: -20, yaw: 0 }), { exam: engine({ leg: { do: kind, tx: 6, tz: -13 } }), trail: [] });
    // At 3.45 px per m the ring keeps its least radius of 4 px.
    const rings = g.made.filter(([k]) => k === 'arc').map((c) => c.slice(1, 4));
    assert.deepEqual(rings, ringed ? [[...P(6, -13), 4]] : [], kind);
    assert.deepEqual(g.made.find(([k]) => k === 'setTransform').slice(5), P(3, -20), kind);
  }
});

test('the minimap shows the field as its background and draws only the marks over it', () => {
  const page = fakePage();
  Object.assign(document.getElementById('map'), { width: 220, height: 300 });
  globalThis.ResizeObserver = class { observe() {} };
  const map = new Minimap(COURSE);
  const g = page.el('map').getContext();
  assert.match(page.el('map').style.backgroundImage, /^url\(blob:/);
  const run = { exam: engine({ leg: { do: 'goto', tx: 0, tz: -22.5 } }), trail: [[0, -15], [1, -15]] };
  for (const x of [0, 1, 2]) map.update(state({ x, z: -15, yaw: 0 }), run);
  assert.equal(g.calls.filter((c) => c === 'clearRect').length, 3);
  assert.deepEqual(g.calls.filter((c) => c === 'drawImage'), []);
});

test('the altitude mark moves on a quarter-pixel grid while its label follows every tenth of a metre', () => {
  const page = fakePage();
  globalThis.ResizeObserver = class { observe() {} };
  Object.assign(document.getElementById('altbar'), { clientHeight: 230 });
  const bar = new AltitudeBar(0.5);
  const exam = engine({ leg: { do: 'hover', ty: 4 } });
  bar.update(state({ y: 4.049 }), exam, true);
  const mark = bar.now;
  const shown = () => [mark.style.cssText, mark.firstElementChild.textContent];
  assert.deepEqual(shown(), ['top:113.5px', '4.0m']);
  const frames = [
    // height, writes, shown
    [4.049, [], ['top:113.5px', '4.0m']],
    [4.051, ['text'], ['top:113.5px', '4.1m']], // the mark 0.06 px lower
    [4.06, ['style.cssText'], ['top:113.25px', '4.1m']],
    [4.56, ['style.cssText', 'class', 'text'], ['top:99px', '4.6m']], // out of the band
  ];
  for (const [y, writes, want] of frames) {
    page.writes.length = 0;
    bar.update(state({ y }), exam, true);
    assert.deepEqual([page.writes, shown()], [writes, want], `at ${y} m`);
  }
});

test('the task board meters follow a new leg or reference height over the same state', () => {
  const page = fakePage();
  const board = new TaskBoard();
  const exam = engine({ leg: { do: 'goto', tx: 0, tz: -10 } });
  const s = state({ z: 0, y: 4.5 });
  const meters = () => page.el('task-meter').children.map((el) => el.textContent);
  const frames = [
    // change, meters shown
    [() => {}, ['높이 +0.5m', '남은 거리 10.0m']],
    [() => { exam.base = 4.2; }, ['높이 +0.3m', '남은 거리 10.0m']],
    [() => { exam.leg = { do: 'goto', tx: 0, tz: -20 }; }, ['높이 +0.3m', '남은 거리 20.0m']],
    [() => { exam.leg = null; }, []],
  ];
  for (const [change, want] of frames) {
    change();
    board.update(s, exam);
    assert.deepEqual(meters(), want);
  }
});
