import { test } from 'node:test';
import assert from 'node:assert/strict';
import { engine, item, state } from './fixtures.js';

// Elements that keep, and count, what the panels write to them.
class FakeElement {
  constructor(writes) {
    this.writes = writes;
    this.text = '';
    this.children = [];
    this.className = '';
    this.classes = new Set();
    // A class set as `on` says, or as toggle's second argument says, else flipped.
    const setClass = (on) => (c, force = on ?? !this.classes.has(c)) => {
      writes.push('class');
      if (force) this.classes.add(c);
      else this.classes.delete(c);
    };
    this.classList = { toggle: setClass(), add: setClass(true), remove: setClass(false), contains: (c) => this.classes.has(c) };
    this.listeners = {};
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
  append(...els) { this.children.push(...els); }
  addEventListener(type, fn) { this.listeners[type] = fn; }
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
    querySelectorAll: () => [],
  };
  globalThis.addEventListener = () => {};
  return { writes, el: (id) => els.get(id) };
}

const { TaskBoard } = await import('../panels/taskboard.js');
const { StickMonitor } = await import('../panels/stickmon.js');
const { Minimap } = await import('../panels/minimap.js');
const { AltitudeBar } = await import('../panels/altbar.js');
const { Hud } = await import('../panels/hud.js');
const { ResultSheet } = await import('../panels/resultsheet.js');
const { DroneExam } = await import('../exam.js');
const { COLORS } = await import('../fieldmap.js');
const { Menu } = await import('../panels/menu.js');
const { BookDialog } = await import('../panels/bookdialog.js');
const { Guide } = await import('../panels/guide.js');
const { SettingsChips } = await import('../panels/chips.js');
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
    // Rudder right moves the left dot right; the right stick pushed forward, its dot up.
    [{ thr: 0, yaw: 0.5, pitch: 0.5, roll: 0 }, ['style.left', 'style.top'], ['71% 50%', '50% 29%']],
  ];
  for (const [v, writes, want] of cases) {
    page.writes.length = 0;
    mon.update(v, true);
    assert.deepEqual([page.writes, places()], [writes, want], JSON.stringify(v));
  }
  const hidden = [false, true].map((on) => {
    mon.update(sticks, on);
    return page.el('stickmon').classList.contains('hidden');
  });
  assert.deepEqual(hidden, [true, false], 'hidden with the guide off, shown again with it on');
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

test('the task board head and list follow each change of item, step, instruction or run', () => {
  const page = fakePage();
  const board = new TaskBoard();
  const shown = () => [
    ...['task-item', 'task-step', 'task-say'].map((id) => page.el(id).textContent),
    page.el('task-list').children.map((li) => [li.textContent, li.className]),
  ];
  const twoItems = engine({ list: [item('이륙 비행'), item('착륙')] });
  // Another item chosen from the menu before the first run's first leg began.
  const otherTwo = engine({ list: [item('공중 정지비행 (호버링)'), item('원주 비행')] });
  const oneItem = engine({ list: [item('비상조작')] });
  const hidden = () => document.getElementById('task').classList.contains('hidden');
  board.begin({ exam: null });
  const inFree = hidden();
  board.begin({ exam: twoItems });
  assert.deepEqual([inFree, hidden()], [true, false], 'hidden in free practice only');
  const frames = [
    // exam, change, shown
    [twoItems, () => {}, ['1. 이륙 비행', '1/3', '', [['이륙 비행', 'now'], ['착륙', '']]]],
    [otherTwo, () => {}, ['1. 공중 정지비행 (호버링)', '1/3', '', [['공중 정지비행 (호버링)', 'now'], ['원주 비행', '']]]],
    [otherTwo, () => { otherTwo.j = 1; }, ['1. 공중 정지비행 (호버링)', '2/3', '', [['공중 정지비행 (호버링)', 'now'], ['원주 비행', '']]]],
    [otherTwo, () => { otherTwo.say = '실격 — 시험장 밖으로 나감'; }, ['1. 공중 정지비행 (호버링)', '2/3', '실격 — 시험장 밖으로 나감', [['공중 정지비행 (호버링)', 'now'], ['원주 비행', '']]]],
    [oneItem, () => {}, ['1. 비상조작', '1/3', '', [['비상조작', 'now']]]],
  ];
  frames.forEach(([exam, change, want], i) => {
    change();
    board.update(state(), exam);
    assert.deepEqual(shown(), want, `frame ${i}`);
  });
});

test('the gauges and the arming and mode buttons show every new state', () => {
  const page = fakePage();
  globalThis.ResizeObserver = class { observe() {} };
  globalThis.addEventListener = () => {};
  const hud = new Hud();
  const shown = () => [
    ...['h-alt', 'h-spd', 'h-yaw', 'h-mode', 'h-wind'].map((id) => page.el(id).textContent),
    ...['arm', 'mode'].map((id) => [page.el(id).textContent, page.el(id).classList.contains('on')]),
  ];
  const frames = [
    // state, shown
    [state({ y: 4.04, vx: 3, vz: -4, yaw: 12.5, wind: [1.2, 0.5] }),
      ['4.0', '5.0', '-12', 'GPS', '1.3', ['⏹ 시동 끄기', true], ['모드: GPS', false]]],
    [state({ y: 0, landed: true, armed: false, mode: 'atti', yaw: -12.5, wind: [0, 0] }),
      ['0.0', '0.0', '13', '자세', '0.0', ['🔑 시동', false], ['모드: 자세(ATTI)', true]]],
    [state({ y: 11.26, vx: 0.5, yaw: -12.5 }),
      ['11.3', '0.5', '13', 'GPS', '0.0', ['⏹ 시동 끄기', true], ['모드: GPS', false]]],
  ];
  frames.forEach(([s, want], i) => {
    hud.update(s);
    assert.deepEqual(shown(), want, `state ${i}`);
  });
});

test('the altitude mark turns red only past the band; the band and the scale follow the leg and the bar', () => {
  const page = fakePage();
  // The bar's own observer; the reading beside it is watched too.
  let resized = null;
  globalThis.ResizeObserver = class {
    constructor(fn) { this.fn = fn; }
    observe(el) { if (el === document.getElementById('altbar')) resized = this.fn; }
  };
  Object.assign(document.getElementById('altbar'), { clientHeight: 230 });
  const bar = new AltitudeBar(0.5);
  const exam = engine({ leg: { do: 'hover', ty: 4 } });
  const zero = () => bar.scale.children.find((s) => s.textContent === '0');
  const shown = () => [
    page.el('altbar').classList.contains('hidden'), bar.band.classList.contains('hidden') ? 'no band' : bar.band.style.cssText,
    bar.now.classList.contains('bad'), bar.now.firstElementChild.textContent, zero()?.style.top,
  ];
  const frames = [
    // change, height, shown: bar hidden, band, mark red, label, offset of the scale's 0
    [() => {}, 4.5, [false, 'top:100.625px;height:28.75px', false, '4.5m', '230px']],
    [() => {}, 4.51, [false, 'top:100.625px;height:28.75px', true, '4.5m', '230px']],
    [() => { exam.leg = { do: 'hover', ty: 4.5 }; }, 4.51, [false, 'top:86.25px;height:28.75px', false, '4.5m', '230px']],
    [() => { exam.leg = { do: 'takeoff', tx: 0, tz: -15 }; }, 4.51, [false, 'no band', false, '4.5m', '230px']],
    [() => resized([{ contentRect: { height: 460 } }]), 4.51, [false, 'no band', false, '4.5m', '460px']],
    [() => {}, { y: 0, landed: true }, [true, 'no band', false, '4.5m', '460px']],
  ];
  frames.forEach(([change, at, want], i) => {
    change();
    bar.update(state(typeof at === 'number' ? { y: at } : at), exam, true);
    assert.deepEqual(shown(), want, `frame ${i}`);
  });
});

test('the result sheet shows each run afresh: verdict colour, retry button, item rows and the replay slider', () => {
  const page = fakePage();
  globalThis.ResizeObserver = class { observe() {} };
  Object.assign(document.getElementById('res-map'), { width: 300, height: 440 });
  const sheet = new ResultSheet(COURSE);
  // Rows [t, x, y, z, yaw, item index].
  const track = [[10, 0, 0, -15, 0, 0], [20, 0, 4, -15, 0, 0], [30, 0, 4, -22.5, 0, 1]];
  const finished = (results, over = {}) => engine({
    done: true, fill: DroneExam.prototype.fill, ...over,
    list: results.map(([title, result, why = []], i) => item(title, { result, why, side: i ? -1 : 1, say: '{dir} {p1}' })),
  });
  const textOf = (el) => (typeof el === 'string' ? el : el.textContent + el.children.map(textOf).join(''));
  const rows = () => page.el('res-table').children.slice(1).map((tr) => [
    tr.className, tr.children[0].children[0].style.background, textOf(tr.children[0]),
    tr.children[1].textContent, tr.children[2].children.map((w) => [w.textContent, w.className]),
  ]);
  const shown = () => [page.el('res-badge').className, page.el('res-wrong').classList.contains('hidden'), rows()];
  const runs = [
    // exam, kind, shown: badge class, "U 항목만 다시" hidden, rows
    [finished([['이륙 비행', 'S'], ['원주 비행', 'U', ['고도 벗어남']]]), 'item', ['badge bad', false, [
      ['S', COLORS[0], '이륙 비행왼쪽 B', '✓ S', [['기준 안에서 마침', 'fine']]],
      ['U', COLORS[1], '원주 비행오른쪽 D', '✗ U', [['✗ 고도 벗어남', 'why']]],
    ]]],
    [finished([['이륙 비행', 'S'], ['원주 비행', 'S']]), 'exam', ['badge good', true, [
      ['S', COLORS[0], '이륙 비행왼쪽 B', '✓ S', [['기준 안에서 마침', 'fine']]],
      ['S', COLORS[1], '원주 비행오른쪽 D', '✓ S', [['기준 안에서 마침', 'fine']]],
    ]]],
    [finished([['이륙 비행', 'S'], ['원주 비행', null]], { fail: '시험장 밖으로 나감' }), 'demo', ['badge bad', true, [
      ['S', COLORS[0], '이륙 비행왼쪽 B', '✓ S', [['기준 안에서 마침', 'fine']]],
      ['', COLORS[1], '원주 비행오른쪽 D', '—', [['하지 못함', 'mut']]],
    ]]],
  ];
  for (const [exam, kind, want] of runs) {
    sheet.show({ exam, startedAs: { kind }, sec: 20, track, marks: [] });
    assert.deepEqual([sheet.scrub.value, page.el('res-at').textContent], [1000, '20초 · 높이 4.0m · 원주 비행'], kind);
    assert.deepEqual(shown(), want, kind);
    assert.deepEqual(page.el('res-table').children[0].children.map((th) => th.textContent), ['항목', '결과', '이렇게 보았어요']);
    // Scrubbed back here, the next sheet still opens at the whole flight.
    for (const [value, at] of [[500, '10초 · 높이 4.0m · 이륙 비행'], [0, '0초 · 높이 0.0m · 이륙 비행']]) {
      sheet.scrub.value = value;
      sheet.scrub.listeners.input();
      assert.equal(page.el('res-at').textContent, at, `${kind} at ${value}`);
    }
  }
});

test('the menu starts the item or its demonstration, opens and closes the item box, and shows the learner\'s last five runs', () => {
  const page = fakePage();
  const settings = { values: { learner: 'kim' }, set(k, v) { this.values[k] = v; } };
  const log = [1, 2, 3, 4, 5, 6].map((n) => ({
    at: `2026-03-0${n}T05:05:09.000Z`, who: 'kim', kind: '항목 연습', sec: 60, pass: n % 2 === 0, fail: null, items: [['이륙 비행', 'S', '']],
  }));
  const saved = [];
  const records = {
    log: { added: 0, all: () => log },
    fly: { map: { kim: 3600 }, sec: (name) => (name === 'kim' ? 3600 : 0), save: () => saved.push(settings.values.learner) },
  };
  const started = [];
  const menu = new Menu([item('이륙 비행'), item('착륙')], records, settings, (kind, id) => started.push([kind, id]));
  for (const row of page.el('items').children) for (const b of row.children) b.listeners.click();
  assert.deepEqual(started, [['item', '이륙 비행'], ['demo', '이륙 비행'], ['item', '착륙'], ['demo', '착륙']]);
  assert.equal(page.el('items').children[0].children[1].title, '시범 보기');
  const box = () => document.getElementById('items-box').classList.contains('hidden');
  const boxes = [box()];
  for (let i = 0; i < 2; i++) {
    page.el('go-items').listeners.click();
    boxes.push(box());
  }
  assert.deepEqual(boxes, [false, true, false]);
  const runs = () => page.el('log-list').children.map((li) => [li.children[0].className, li.children[0].textContent]);
  menu.showLog();
  assert.deepEqual(runs(), log.slice(0, 5).map((e) => (e.pass ? ['S', '✓ 합격 수준'] : ['U', '✗ 불합격'])));
  // A name committed in the field: the time so far stays with the learner before,
  // and the field and the block show the new one.
  page.el('learner').value = '  lee ';
  page.el('learner').listeners.change();
  assert.deepEqual([saved, page.el('learner').value, page.el('log-sum').textContent, page.el('log-list').children.length],
    [['kim'], 'lee', '· lee · 모의비행 누적 0시간 0분 · 채점 0회', 1]);
});

test('a learner named in another tab shows in the field, but never over a name being typed there', () => {
  const page = fakePage();
  const settings = { values: { learner: 'kim' }, set(k, v) { this.values[k] = v; } };
  const records = { log: { added: 0, all: () => [] }, fly: { map: {}, sec: () => 0, save() {} } };
  const menu = new Menu([], records, settings, () => {});
  const field = page.el('learner');
  settings.values.learner = 'lee'; // stored by another tab
  menu.showLearner();
  assert.equal(field.value, 'lee');
  field.value = 'pa'; // typed here, not committed
  settings.values.learner = 'choi';
  menu.showLearner();
  field.listeners.blur();
  assert.equal(field.value, 'pa', 'the typed name stays for its change to commit');
  field.value = 'park';
  field.listeners.change();
  assert.deepEqual([settings.values.learner, field.value], ['park', 'park']);
  settings.values.learner = 'kang';
  field.listeners.blur();
  assert.equal(field.value, 'kang', 'a field left untouched shows the learner now');
});

test('the flight-time book fills each learner\'s bar against the chosen goal, and spans its note over the table', () => {
  const page = fakePage();
  const settings = { values: { learner: 'lee', goal: '20' } };
  const fly = { map: { kim: 3600, lee: 71640 } };
  const book = new BookDialog({ fly, log: { all: () => [] } }, settings);
  const rows = () => page.el('book-table').children.slice(1).map((tr) => [
    tr.className, tr.children[1].children[0]?.children[0].style.width, tr.children[1].textContent + tr.children[1].children.slice(1).join(''),
  ]);
  const cases = [
    // goal, rows: class, bar width, time
    ['20', [['now', '99.5%', '19시간 54분 / 20시간'], ['', '5.0%', '1시간 0분 / 20시간']]],
    ['6', [['now', '100.0%', '19시간 54분 / 6시간'], ['', '16.7%', '1시간 0분 / 6시간']]],
  ];
  for (const [goal, want] of cases) {
    settings.values.goal = goal;
    book.fill();
    assert.deepEqual(rows(), want, goal);
  }
  fly.map = {};
  book.fill();
  const [note] = page.el('book-table').children[1].children;
  assert.deepEqual([note.textContent, note.colSpan], ['아직 기록이 없어요', 5]);
});

test('the minimap strokes the trail from its second point, turns the marker with the heading, follows a moved target and draws the marks again in a new buffer', () => {
  const page = fakePage();
  Object.assign(document.getElementById('map'), { width: 220, height: 300 });
  let resized = null;
  globalThis.ResizeObserver = class { constructor(fn) { resized = fn; } observe() {} };
  globalThis.devicePixelRatio = 1;
  const map = new Minimap(COURSE);
  const g = page.el('map').getContext();
  const run = { exam: null, trail: [[0, -15]] };
  const drawn = () => {
    const marker = g.made.find(([k]) => k === 'setTransform');
    return [g.calls.filter((k) => k === 'stroke').length, marker.slice(1, 3).map((v) => Math.round(v) || 0), g.made.filter(([k]) => k === 'arc').map((c) => c.slice(1, 3))];
  };
  const { P } = fieldView({ width: 220, height: 300 }, COURSE);
  const frames = [
    // change, yaw, drawn: strokes, the marker's turn [cos, sin], rings
    [() => {}, 0, [0, [1, 0], []]],
    [() => run.trail.push([0, -16]), 0, [1, [1, 0], []]],
    [() => {}, 90, [1, [0, -1], []]],
    [() => { run.exam = engine({ leg: { do: 'goto', tx: 0, tz: -22.5 } }); }, 90, [2, [0, -1], [P(0, -22.5)]]],
    [() => { run.exam.leg = { do: 'goto', tx: 0, tz: -30 }; }, 90, [2, [0, -1], [P(0, -30)]]],
    // Laid out at twice its units (a zoom), the cleared buffer gets every mark back.
    [() => resized([{ contentRect: { width: 440 } }]), 90, [2, [0, -2], [P(0, -30)]]],
  ];
  frames.forEach(([change, yaw, want], i) => {
    change();
    g.calls.length = 0;
    g.made.length = 0;
    map.update(state({ x: 1, z: -15, yaw }), run);
    assert.deepEqual(drawn(), want, `frame ${i}`);
  });
});

test('the minimap\'s field picture is the one painted for the buffer\'s latest size', () => {
  const page = fakePage();
  Object.assign(document.getElementById('map'), { width: 220, height: 300 });
  let resized = null;
  globalThis.ResizeObserver = class { constructor(fn) { resized = fn; } observe() {} };
  globalThis.devicePixelRatio = 1;
  // Pictures made later than asked, each telling the width it was painted at.
  const pending = [];
  const { toBlob } = FakeElement.prototype;
  const { createObjectURL, revokeObjectURL } = URL;
  FakeElement.prototype.toBlob = function later(done) { pending.push(() => done(new Blob(['x'.repeat(this.width)]))); };
  URL.createObjectURL = (png) => `blob:${png.size}`;
  URL.revokeObjectURL = () => {};
  try {
    new Minimap(COURSE);
    resized([{ contentRect: { width: 165 } }]);
    resized([{ contentRect: { width: 110 } }]);
    // The picture for 110 px comes before those for the sizes it replaced.
    for (const made of pending.reverse()) made();
    assert.equal(page.el('map').style.backgroundImage, 'url(blob:110)');
  } finally {
    Object.assign(FakeElement.prototype, { toBlob });
    Object.assign(URL, { createObjectURL, revokeObjectURL });
  }
});

test('the guide button reads and lights as the guide is, never on in the full test', () => {
  const page = fakePage();
  const sent = [];
  const guide = new Guide((c) => sent.push(c));
  const cases = [
    // run kind, guide setting, command, label, lit
    ['item', '1', 'guide:1', '도우미 켬', true],
    ['exam', '1', 'guide:0', '도우미 끔', false],
    ['free', '1', 'guide:1', '도우미 켬', true],
    ['demo', '0', 'guide:0', '도우미 끔', false],
  ];
  for (const [kind, setting, ...want] of cases) {
    guide.apply(kind, setting);
    assert.deepEqual([sent.at(-1), page.el('guide-t').textContent, page.el('guide-btn').classList.contains('on')], want, `${kind} ${setting}`);
  }
});

test('the settings chips mark the chip of each key\'s value and answer a click with its key and value', () => {
  const page = fakePage();
  const group = (key, values) => {
    const el = new FakeElement(page.writes);
    el.dataset = { key };
    el.buttons = values.map((v) => Object.assign(new FakeElement(page.writes), { dataset: { v } }));
    el.querySelectorAll = () => el.buttons;
    return el;
  };
  const groups = [group('wind', ['0', '1', '2', '3']), group('side', ['rand', '1', '-1'])];
  document.querySelectorAll = () => groups;
  const settings = { values: { wind: '1', side: 'rand' } };
  const chosen = [];
  const chips = new SettingsChips(settings, (key, v) => chosen.push([key, v]));
  const marked = () => groups.map((g) => g.buttons.filter((b) => b.classList.contains('sel')).map((b) => b.dataset.v));
  assert.deepEqual(marked(), [['1'], ['rand']]);
  Object.assign(settings.values, { wind: '0', side: '-1' });
  chips.show();
  assert.deepEqual(marked(), [['0'], ['-1']]);
  groups[1].listeners.click({ target: { closest: () => groups[1].buttons[1] } });
  groups[1].listeners.click({ target: { closest: () => null } });
  assert.deepEqual(chosen, [['side', '1']]);
});
