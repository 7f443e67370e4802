import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HUD_GAUGES, shownHeading, taskHead, taskMeters, taskList, fix1 } from '../board.js';
import { engine, item, state } from './fixtures.js';

// Every gauge's text for a state, as the heads-up display shows them.
function hudTexts(s) {
  const out = {};
  for (const k in HUD_GAUGES) out[k] = HUD_GAUGES[k].text(HUD_GAUGES[k].of(s));
  return out;
}

test('heads-up display texts', () => {
  assert.deepEqual(hudTexts(state({ y: 4.04, vx: 3, vz: -4, yaw: 370, mode: 'atti', wind: [1.2, -0.5] })),
    { alt: '4.0', spd: '5.0', yaw: '-10', mode: '자세', wind: '1.3' });
  assert.equal(hudTexts(state({ y: -0.01, wind: undefined })).alt, '0.0');
  assert.deepEqual([12.5, -12.5, 0, 180, -180, 539.6].map(shownHeading), [-12, 13, 0, -180, -180, -180]);
  assert.equal(fix1(-0.04), '0.0');
});

test('task board head before, during and after a run', () => {
  const list = [item('이륙 비행'), item('공중 정지비행 (호버링)', { legs: new Array(8) })];
  assert.deepEqual(taskHead(engine({ list, say: '' })), { item: '1. 이륙 비행', step: '1/3', say: '' });
  assert.deepEqual(taskHead(engine({ list, i: 1, j: 4, say: '5초 호버링' })),
    { item: '2. 공중 정지비행 (호버링)', step: '5/8', say: '5초 호버링' });
  assert.deepEqual(taskHead(engine({ list, i: 2, say: '끝 — U 가 있어 불합격입니다' })),
    { item: '끝', step: '', say: '끝 — U 가 있어 불합격입니다' });
});

test('live meters of the current leg', () => {
  const hover = { do: 'hover', hx: 0, hz: -22.5, hy: 4, ty: 4, hold: 2.44, s: 5 };
  const cases = [
    ['hover inside', { leg: hover }, { y: 4.3, z: -22.9 }, [['높이 +0.3m', 'good'], ['자리 0.4m', 'good'], ['2.4 / 5초', '']]],
    ['hover outside', { leg: { ...hover, hold: 7 } }, { y: 3.4, x: 1.2, z: -22.5 }, [['높이 -0.6m', 'bad'], ['자리 1.2m', 'bad'], ['5.0 / 5초', '']]],
    ['turn', { leg: { do: 'turn', th: 90 } }, { yaw: -12.5 }, [['높이 +0.0m', 'good'], ['남은 각 103°', '']]],
    ['goto', { leg: { do: 'goto', tx: 0, tz: -72.5, ty: 4 } }, { z: -22.5 }, [['높이 +0.0m', 'good'], ['남은 거리 50.0m', '']]],
    ['goto to a raised target', { leg: { do: 'goto', tx: 0, tz: -22.5, ty: 11.5 } }, { x: -4, y: 11.2, z: -22.5 },
      [['높이 -0.3m', 'good'], ['남은 거리 4.0m', '']]],
    ['goto before any reference', { base: null, leg: { do: 'goto', tx: 0, tz: -72.5 } }, { z: -22.5 }, [['남은 거리 50.0m', '']]],
    ['takeoff', { leg: { do: 'takeoff', tx: 0, tz: -15 } }, {}, []],
    ['landed', { leg: hover }, { landed: true }, []],
    ['no leg', { leg: null }, {}, []],
  ];
  for (const [name, over, s, want] of cases) {
    assert.deepEqual(taskMeters(engine(over), state(s)).map((m) => [m.text, m.cls]), want, name);
  }
});

test('item list marks results and the current item', () => {
  const list = [item('a', { result: 'S' }), item('b', { result: 'U' }), item('c'), item('d')];
  assert.deepEqual(taskList(engine({ list, i: 2 })).map((e) => [e.text, e.cls]),
    [['a S', 'S'], ['b U', 'U'], ['c', 'now'], ['d', '']]);
});
