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
    this.style = {};
  }
  get textContent() { return this.text; }
  set textContent(t) { this.writes.push('text'); this.text = t; }
  replaceChildren(...els) { this.writes.push('children'); this.children = els; }
  querySelectorAll() { return [new FakeElement(this.writes), new FakeElement(this.writes)]; }
}

function fakePage() {
  const writes = [];
  const els = new Map();
  globalThis.document = {
    getElementById: (id) => els.get(id) ?? els.set(id, new FakeElement(writes)).get(id),
    createElement: () => new FakeElement([]),
  };
  return { writes, el: (id) => els.get(id) };
}

const { TaskBoard } = await import('../panels/taskboard.js');
const { StickMonitor } = await import('../panels/stickmon.js');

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
  assert.deepEqual(page.writes, ['children']);
  assert.equal(page.el('task-meter').children[0].textContent, '남은 거리 5.0m');
});

test('the stick monitor writes nothing while the sticks stand still', () => {
  const page = fakePage();
  const mon = new StickMonitor();
  const sticks = { thr: 0.5, yaw: 0, pitch: 0, roll: -0.25 };
  mon.update(sticks, true);
  const [left, right] = mon.dots;
  assert.deepEqual([left.style.cssText, right.style.cssText], ['left:50%;top:29%', 'left:39.5%;top:50%']);
  page.writes.length = 0;
  mon.update({ ...sticks }, true);
  assert.deepEqual(page.writes, []);
});
