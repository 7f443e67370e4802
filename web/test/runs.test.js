import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  baseWind, windCmd, num, placeCmds, atStart, runName, wrongIds, gestureHeld, takesOver, windSpeed,
} from '../runs.js';
import { state, item } from './fixtures.js';

test('numbers in commands are shortest decimals', () => {
  assert.deepEqual([0, -0, 2.5, -22.5, 1.06, 0.1 + 0.2, 4].map(num),
    ['0', '0', '2.5', '-22.5', '1.06', '0.30000000000000004', '4']);
});

test('weather wind from the setting and direction', () => {
  const cases = [
    ['0', 1.2, [0, 0, 0]],
    ['1', 0, [1.5, 0, 0.3]],
    ['2', Math.PI / 2, [0, 3, 0.3]],
    ['3', Math.PI, [-5, 0, 0.3]],
    ['3', 0.7, [3.82, 3.22, 0.3]],
    ['4', 0.5, [0, 0, 0]],
    ['-1', 0.5, [0, 0, 0]],
    ['7', 0.5, [0, 0, 0]],
    ['x', 0.5, [0, 0, 0]],
    ['1.5', 0.5, [0, 0, 0]],
  ];
  for (const [setting, dir, want] of cases) {
    const w = baseWind(setting, dir);
    assert.deepEqual(w.map((v) => v + 0), want, `${setting} ${dir}`);
  }
  assert.equal(windSpeed('2'), 3);
});

test('wind commands for pairs and triples', () => {
  const cases = [
    [[0, 0, 0], 'wind:0,0,0'],
    [[1.5, 0, 0.3], 'wind:1.5,0,0.3'],
    [[2.5, 0], 'wind:2.5,0,0.25'],
    [[-2.5, 0], 'wind:-2.5,0,0.25'],
    [[0, 0], 'wind:0,0,0'],
    [[-0, 1.06], 'wind:0,1.06,0.25'],
  ];
  for (const [w, want] of cases) assert.equal(windCmd(w), want);
});

test('placing commands for ground and air starts', () => {
  assert.deepEqual(placeCmds({ air: false, x: 0, z: -15 }, [1.5, 0, 0.3], 'takeoff'),
    ['reset:0,-15,0', 'wind:1.5,0,0.3', 'mode:gps']);
  assert.deepEqual(placeCmds({ air: true, x: 0, z: -22.5 }, [0, 0, 0], 'straight'),
    ['pos:0,4,-22.5,0', 'wind:0,0,0', 'mode:gps']);
  assert.deepEqual(placeCmds({ air: false, x: 6, z: -13 }, [0, 0, 0], 'normal'),
    ['reset:6,-13,0', 'wind:0,0,0']);
});

test('waiting for the start place', () => {
  const ground = { air: false, x: 0, z: -15 };
  const air = { air: true, x: 0, z: -22.5 };
  const cases = [
    [ground, { landed: true, y: 0 }, true],
    [ground, { landed: true, y: 0, x: 0.29 }, true],
    [ground, { landed: true, y: 0, x: 0.3 }, false],
    [ground, { landed: false, y: 0.5 }, false],
    [air, { z: -22.5, y: 4 }, true],
    [air, { z: -22.5, y: 3 }, false],
    [air, { z: -22.5, y: 4, landed: true }, false],
    [air, { z: -22.2, x: 0.2, y: 4 }, false],
  ];
  for (const [place, over, want] of cases) assert.equal(atStart(place, state(over)), want, JSON.stringify(over));
});

test('run names and the items to fly again', () => {
  const one = [item('이륙 비행')];
  const two = [item('이륙 비행', { result: 'S' }), item('삼각비행', { result: 'U' }), item('원주비행')];
  assert.equal(runName('free', []), '자유 연습');
  assert.equal(runName('item', one), '항목 연습 · 이륙 비행');
  assert.equal(runName('item', two), '실기 시험');
  assert.equal(runName('exam', two), '실기 시험');
  assert.equal(runName('demo', one), '시범 비행');
  assert.deepEqual(wrongIds(two), ['삼각비행', '원주비행']);
});

test('two-stick gesture and hand-over thresholds', () => {
  const s = state({ landed: true });
  const cases = [
    [{ thr: -0.55, pitch: -0.55, yaw: 0.55, roll: -0.55 }, s, true],
    [{ thr: -0.55, pitch: -0.55, yaw: -0.55, roll: 0.55 }, s, true],
    [{ thr: -0.55, pitch: -0.55, yaw: 0.55, roll: 0.55 }, s, false],
    [{ thr: -0.5, pitch: -0.55, yaw: 0.55, roll: -0.55 }, s, false],
    [{ thr: -0.55, pitch: -0.5, yaw: 0.55, roll: -0.55 }, s, false],
    [{ thr: -0.55, pitch: -0.55, yaw: 0.5, roll: -0.55 }, s, false],
    [{ thr: -0.55, pitch: -0.55, yaw: -0.55, roll: 0.5 }, s, false],
    [{ thr: -0.55, pitch: -0.55, yaw: 0.55, roll: -0.55 }, state(), false],
    [{ thr: -0.55, pitch: -0.55, yaw: 0.55, roll: -0.55 }, null, false],
  ];
  for (const [inp, st, want] of cases) assert.equal(gestureHeld(st, inp), want, JSON.stringify(inp));
  const z = { thr: 0, yaw: 0, pitch: 0, roll: 0 };
  assert.equal(takesOver({ ...z, roll: 0.5 }), false);
  assert.equal(takesOver({ ...z, roll: -0.51 }), true);
});
