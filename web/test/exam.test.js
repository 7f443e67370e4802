import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DroneExam, wrap, headingOf } from '../exam.js';
import { COURSE } from './fixtures.js';
import { Flight, FLY, exam, legExam, table, take } from './flight.js';

const IDS = ['takeoff', 'hover', 'straight', 'triangle', 'circle', 'emergency', 'normal', 'crosswind'];

test('wrap and headingOf', () => {
  const cases = [
    [wrap(180), -180], [wrap(-190), 170], [wrap(-180), -180], [wrap(540), -180], [wrap(359), -1], [wrap(0), 0],
    [headingOf(-1, 0), 90], [headingOf(1, 0), -90], [headingOf(0, -1), 0], [Math.abs(headingOf(0, 1)), 180],
  ];
  for (const [got, want] of cases) assert.ok(Math.abs(got - want) < 1e-9, `${got} != ${want}`);
});

test('the item list keeps table order and draws each side once, in list order', () => {
  let calls = 0;
  const draws = [0.7, 0.2];
  const rand = () => draws[calls++];
  const e = exam({ items: ['circle', 'nope', 'takeoff'], side: undefined, rand });
  assert.deepEqual(e.list.map((x) => [x.id, x.side, x.result, x.why]), [['takeoff', -1, null, []], ['circle', 1, null, []]]);
  assert.equal(calls, 2);

  const given = exam({ side: -1, rand: () => assert.fail('rand called with a side given') });
  assert.equal(given.list.length, 8);
  assert.ok(given.list.every((x) => x.side === -1));
  assert.equal(given.say, '');
  assert.equal(given.item.id, 'takeoff');
  assert.equal(given.passed, false);
});

test('pick, fill, point, startOf and windFor', () => {
  const e = exam({ items: ['triangle', 'crosswind'], side: -1, wind: [1.06, -0.5, 0.3] });
  const [triangle, crosswind] = e.list;
  const cases = [
    [e.pick('B|D', 1), 'B'], [e.pick('B|D', -1), 'D'], [e.pick('C', -1), 'C'], [e.pick(undefined, 1), undefined],
    [e.fill('{dir}·{p1}·{p2}·{dir}'), '오른쪽·D·B·오른쪽'],
    [e.fill('{dir}·{p1}·{p2}', { side: 1 }), '왼쪽·B·D'],
    [e.fill(undefined), ''],
    [e.point('C'), { x: 0, z: -30 }], [e.point('F'), { x: 6, z: -13 }],
    [e.startOf(), { air: true, x: 0, z: -22.5 }], [e.startOf(crosswind), { air: false, x: 0, z: -15 }],
    [e.startOf(null), { air: false, x: 0, z: -15 }],
    [e.windFor(triangle), [1.06, -0.5, 0.3]], [e.windFor(crosswind), [-2.5, 0]],
    [e.windFor({ ...crosswind, side: 1 }), [2.5, 0]],
    [exam({ items: ['hover'] }).windFor(), [0, 0]],
  ];
  for (const [got, want] of cases) assert.deepEqual(got, want);
});

test('a clean flight of each item kind is S, on either side', () => {
  for (const side of [1, -1]) {
    for (const id of IDS) {
      const e = exam({ items: [id], side });
      FLY[id](new Flight(e));
      const [entry] = e.list;
      assert.deepEqual([entry.result, entry.why, e.fail], ['S', [], null], `${id} side ${side}`);
      assert.ok(e.done && e.passed && e.item === null && !e.itemStart, id);
      assert.equal(e.say, '모든 항목 S — 합격 수준입니다');
      assert.deepEqual(e.events.at(-1), { kind: 'ok', text: `${entry.title}: S (만족)` });
    }
  }
});

test('a whole test passes item after item, raising itemStart and its events in order', () => {
  const e = exam({ side: 1 });
  const f = new Flight(e);
  for (const [n, id] of IDS.entries()) {
    assert.equal(e.item.id, id);
    FLY[id](f);
    assert.equal(e.i, n + 1);
    assert.equal(e.itemStart, n < IDS.length - 1, id);
    e.itemStart = false;
  }
  assert.ok(e.done && e.passed && e.item === null);
  assert.equal(e.say, '모든 항목 S — 합격 수준입니다');
  assert.deepEqual(e.events.map((x) => x.kind),
    ['info', 'ok', 'ok', 'ok', 'ok', 'ok', 'call', 'ok', 'info', 'ok', 'info', 'ok']);
  assert.deepEqual(e.events.slice(0, 2), [
    { kind: 'info', text: '기준 높이 4.0m — 이 높이를 끝까지 지켜요' },
    { kind: 'ok', text: '이륙 비행: S (만족)' },
  ]);
  assert.deepEqual(e.events[6], { kind: 'call', text: '비상!' });
  // Level lines longer than 3 m: H→A, A→E, E→A, the triangle's two level lines,
  // A→H, then F→H, H→B and B→H after the emergency item.
  assert.equal(e.speeds.length, 9);
  const before = e.list.map((x) => x.result);
  f.wait(1, { z: -2 });
  assert.deepEqual([e.fail, e.list.map((x) => x.result)], [null, before]);
});

test('the side picks the triangle points, the circle gates and the crosswind wind', () => {
  const cases = [
    { side: 1, first: 'B', gates: ['B', 'C', 'D', 'H'], arcDir: 1, say: 'B 지점까지 수평으로 옆 이동', wind: [2.5, 0], th: 90 },
    { side: -1, first: 'D', gates: ['D', 'C', 'B', 'H'], arcDir: -1, say: 'D 지점까지 수평으로 옆 이동', wind: [-2.5, 0], th: -90 },
  ];
  const at = (name) => {
    const [x, z] = COURSE.points[name] ?? COURSE.pads[name].at;
    return { x, z };
  };
  for (const c of cases) {
    const tri = exam({ items: ['triangle'], side: c.side });
    new Flight(tri).step();
    assert.deepEqual({ x: tri.leg.tx, z: tri.leg.tz }, at(c.first));
    assert.equal(tri.say, c.say);

    const circle = exam({ items: ['circle'], side: c.side });
    const f = new Flight(circle);
    f.to('H').turn(90 * c.side).wait(5.3);
    assert.equal(circle.leg.do, 'arc');
    assert.deepEqual(circle.leg.gates, c.gates.map(at));
    assert.equal(circle.leg.arcDir, c.arcDir);

    const cross = exam({ items: ['crosswind'], side: c.side });
    assert.deepEqual(cross.windFor(), c.wind);
    new Flight(cross).step().step({ armed: true }).move({ y: 4 }, 1, { landed: false }).wait(1.2).to(c.first);
    assert.equal(cross.leg.do, 'turn');
    assert.equal(cross.leg.th, c.th);
  }
});

test('each safety rule disqualifies, the first failing rule in order gives the reason', () => {
  const cases = [
    [{ z: -3.9 }, '조종자 안전 구역에 들어옴'],
    [{ x: 17.6 }, '시험장 밖으로 나감'],
    [{ z: -80.1 }, '시험장 밖으로 나감'],
    [{ y: 20.1 }, '높이 20m 넘음'],
    [{ landed: true, y: 0 }, '비행 중 땅에 닿음 (추락)'],
    [{ armed: false }, '공중에서 시동이 꺼짐'],
    [{ z: -3, x: 18, y: 21 }, '조종자 안전 구역에 들어옴'],
    [{ x: 18, y: 21, armed: false }, '시험장 밖으로 나감'],
    [{ y: 21, armed: false }, '높이 20m 넘음'],
    [{ landed: true, y: 0, armed: false }, '비행 중 땅에 닿음 (추락)'],
  ];
  for (const [change, why] of cases) {
    const e = legExam([{ do: 'hover', s: 60 }]);
    const f = new Flight(e).wait(0.5);
    f.step(change);
    assert.deepEqual([e.fail, e.done, e.say, take(e)], [why, true, `실격 — ${why}`, [{ kind: 'fail', text: `실격 — ${why}` }]]);
    f.step({ z: -2, landed: false });
    assert.deepEqual([e.fail, take(e)], [why, []]);
  }
});

test('touching the ground is no disqualification where the leg expects it, nor on a first step', () => {
  const hover = { do: 'hover', s: 60 };
  const onGround = [
    ['arm', [{ do: 'mode', mode: 'atti' }, { do: 'arm' }, hover], { mode: 'atti' }, { armed: false }],
    ['mode', [{ do: 'mode', mode: 'atti' }, hover]],
    ['takeoff', [{ do: 'takeoff', pad: 'H' }, hover]],
    ['land', [{ do: 'land', pad: 'H' }, hover]],
    ['emergency', [{ do: 'emergency', pad: 'F' }, hover]],
  ];
  for (const [kind, legs, before = {}, touch = {}] of onGround) {
    const e = legExam(legs);
    const f = new Flight(e).wait(0.3).step(before);
    f.step({ landed: true, y: 0, ...touch });
    assert.equal(e.fail, null, kind);
  }
  // A ground start: landed and motors off on the very first state.
  const e = legExam([{ do: 'hover', s: 60 }], { start: 'ground:H' });
  new Flight(e).step({ z: -3 }).wait(0.5);
  assert.equal(e.fail, null);
  const air = legExam([{ do: 'hover', s: 60 }]);
  new Flight(air).step({ landed: true, y: 0, armed: false });
  assert.equal(air.fail, null);
});

test('a disqualification in item 3 leaves earlier results, no result after it, and ends the run', () => {
  const e = exam({ side: 1 });
  const f = new Flight(e);
  FLY.takeoff(f);
  FLY.hover(f);
  f.to('E', 2, { settle: false, yaw: 30 });
  const { i, j, leg } = e;
  f.step({ armed: false });
  assert.equal(e.fail, '공중에서 시동이 꺼짐');
  assert.deepEqual(e.list.map((x) => [x.result, x.why.length]), [
    ['S', 0], ['S', 0], [null, 1], [null, 0], [null, 0], [null, 0], [null, 0], [null, 0],
  ]);
  assert.deepEqual([e.i, e.j, e.leg], [i, j, leg]);
  assert.equal(e.passed, false);
  assert.equal(e.events.filter((x) => x.kind === 'fail').length, 1);
  f.step({ z: -1, armed: true }).step({ y: 30 });
  assert.equal(e.events.filter((x) => x.kind === 'fail').length, 1);
});

test('a reason counts once per item and again in a later item', () => {
  const e = exam({ items: ['straight', 'triangle'], side: 1 });
  const f = new Flight(e).step();
  f.to('E', 2, { yaw: 20 }).wait(3.3).to('A', 2, { yaw: 0 }).wait(2.5);
  f.to('B', 1.5, { yaw: -20 });
  const why = '이동 중 기수 방향이 바뀜';
  assert.deepEqual(e.list.map((x) => x.why), [[why], [why]]);
  assert.deepEqual(e.events, [
    { kind: 'minus', text: `U · 직진 및 후진 수평비행: ${why}` },
    { kind: 'minus', text: '직진 및 후진 수평비행: U (불만족)' },
    { kind: 'minus', text: `U · 삼각비행: ${why}` },
  ]);
  assert.equal(e.list[0].result, 'U');
});

test('an item with a reason ends U and the run ends with the failing verdict', () => {
  const e = exam({ items: ['hover'] });
  const f = new Flight(e);
  f.to('A').wait(2).wait(3.3, { yaw: 16 });
  assert.deepEqual(e.list[0].why, ['호버링 중 기수가 돌아감']);
  f.turn(106).wait(5.3).turn(-74).wait(5.3).turn(16).wait(2.5);
  assert.deepEqual([e.done, e.passed, e.list[0].result], [true, false, 'U']);
  assert.equal(e.say, '끝 — U 가 있어 불합격입니다');
});

// One leg at a time: each row flies a short script and lists the reasons the leg must
// record, in order, and whether the leg has ended by then.
const LEG_CASES = [
  // take-off from the ground at H
  ['takeoff drifts', { do: 'takeoff', pad: 'H' }, { start: 'ground:H' },
    (f) => f.step({ armed: true }).move({ x: 1.2, y: 4 }, 1, { landed: false }).wait(1.2),
    ['이륙 중 기체가 쏠림 (곧게 올라가기)'], true],
  ['takeoff turns', { do: 'takeoff', pad: 'H' }, { start: 'ground:H' },
    (f) => f.step({ armed: true }).move({ y: 4 }, 1, { landed: false, yaw: 16 }).wait(1.2),
    ['이륙 중 기수 방향이 바뀜'], true],
  ['takeoff overshoots the band and settles back', { do: 'takeoff', pad: 'H' }, { start: 'ground:H' },
    (f) => f.step({ armed: true }).move({ y: 5.6 }, 1, { landed: false }).move({ y: 4 }, 1).wait(1.2),
    ['기준 높이(3~5m)를 넘어 올라감'], true],
  ['takeoff dips out of the band and restarts its hold', { do: 'takeoff', pad: 'H' }, { start: 'ground:H' },
    (f) => f.step({ armed: true }).move({ y: 4 }, 1, { landed: false }).wait(0.9).step({ y: 5.1 }).step({ y: 4 }).wait(0.9),
    [], false],
  ['takeoff with motors off does nothing', { do: 'takeoff', pad: 'H' }, { start: 'ground:H' },
    (f) => f.wait(3), [], false],
  // control check, hovering at A
  ['check moves off', { do: 'check' }, {}, (f) => f.move({ x: 1.6 }, 1), ['점검 중 자리를 벗어남'], false],
  ['check changes height', { do: 'check' }, {}, (f) => f.move({ y: 5.1 }, 1), ['점검 중 높이가 바뀜'], false],
  ['check without the yaw stick never ends', { do: 'check' }, {},
    (f) => { f.stick = { pitch: 0.2, roll: -0.2 }; f.wait(10); }, [], false],
  // hover at A, reference altitude 4 unless the row says otherwise
  ['hover drifts', { do: 'hover', s: 5 }, {}, (f) => f.move({ x: 1.1 }, 0.5), ['호버링 중 자리 이탈 (1m 넘음)'], false],
  ['hover leaves its start height', { do: 'hover', s: 5 }, {}, (f) => f.move({ y: 4.6 }, 0.5), ['호버링 중 높이 바뀜 (±0.5m 넘음)'], false],
  ['hover begun near the reference drifts from it', { do: 'hover', s: 5 }, { base: 3.6 },
    (f) => f.move({ y: 4.3 }, 0.5), ['호버링 중 높이 바뀜 (±0.5m 넘음)'], false],
  ['hover begun far above the reference keeps its own height', { do: 'hover', s: 5 }, { base: 0 },
    (f) => f.move({ y: 4.4 }, 0.5).wait(5), [], true],
  ['hover turns', { do: 'hover', s: 5 }, {}, (f) => f.step({ yaw: -16 }), ['호버링 중 기수가 돌아감'], false],
  // turn on the spot at A
  ['turn drifts', { do: 'turn', by: 90 }, {}, (f) => f.move({ z: -21.4 }, 0.5), ['기수 돌리는 중 자리 이탈'], false],
  ['turn changes height', { do: 'turn', by: 90 }, {}, (f) => f.move({ y: 3.4 }, 0.5), ['기수 돌리는 중 높이 바뀜'], false],
  ['turn leaves the window and counts again', { do: 'turn', by: 90 }, {},
    (f) => f.yawTo(90).wait(0.3).step({ yaw: 83 }).step({ yaw: 90 }).wait(0.5), [], false],
  ['turn of 180° flown the other way round', { do: 'turn', by: -180 }, {}, (f) => f.yawTo(180).wait(0.7), [], true],
  // landing on H from 4 m over it
  ['land with two corrections', { do: 'land', pad: 'H' }, { start: 'air:H' },
    (f) => f.move({ y: 1.5 }, 1).move({ x: 0.5 }, 0.4).move({ x: 0 }, 0.4).land(),
    ['착륙 직전 위치 고치기 1번 넘음'], true],
  ['land with one correction slowed to 0.2 m/s midway', { do: 'land', pad: 'H' }, { start: 'air:H' },
    (f) => f.move({ y: 1.5 }, 1).move({ x: 0.5 }, 0.4, { settle: false }).step({ vx: 0.2 }).move({ x: 0 }, 0.4).land(),
    [], true],
  ['land 0.9 m off the centre', { do: 'land', pad: 'H' }, { start: 'air:H' }, (f) => f.move({ x: 0.9 }, 0.2).land(), [], true],
  ['land 0.9 m off the centre along both axes', { do: 'land', pad: 'H' }, { start: 'air:H' },
    (f) => f.move({ x: 0.9, z: -15.9 }, 0.2).land(), [], true],
  ['land 1.1 m off the centre, hard', { do: 'land', pad: 'H' }, { start: 'air:H' },
    (f) => f.move({ z: -16.1 }, 0.2).land(2.5), ['착륙장을 벗어나 착륙 (가운데 기준)', '세게 내려앉음'], true],
  // straight lines from A
  ['goto leaves the line sideways', { do: 'goto', to: 'B' }, {}, (f) => f.move({ x: -3.75, z: -21.3 }), ['경로 이탈 (좌우 1m 넘음)'], false],
  ['goto changes height', { do: 'goto', to: 'B' }, {}, (f) => f.move({ x: -3.75, y: 4.6 }), ['높이 바뀜 (±0.5m 넘음)'], false],
  ['sloped goto climbs first, then flies across', { do: 'goto', to: 'B', dy: 7.5 }, {},
    (f) => f.move({ y: 11.5 }).to('B'), ['경로 이탈 (1m 넘음)'], true],
  ['goto turns the nose', { do: 'goto', to: 'B' }, {}, (f) => f.to('B', 1.5, { yaw: 20 }), ['이동 중 기수 방향이 바뀜'], true],
  ['climb turns the nose', { do: 'climb', dy: 2 }, {}, (f) => f.move({ y: 6 }, 1, { yaw: 20 }), [], true],
  ['goto passes E by 4 m', { do: 'goto', to: 'E', overshoot: true }, {}, (f) => f.move({ z: -76.5 }, 3).to('E', 3), [], true],
  ['goto passes E by 5.1 m', { do: 'goto', to: 'E', overshoot: true }, {},
    (f) => f.move({ z: -77.6 }, 3).to('E', 3), ['목표 지점을 5m 넘게 지나침'], true],
  ['goto passes its target by 1.6 m', { do: 'goto', to: 'B' }, {},
    (f) => f.move({ x: -9.1 }).to('B'), ['목표 지점을 지나침'], true],
  ['goto stands still halfway', { do: 'goto', to: 'B' }, {}, (f) => f.move({ x: -3.75 }).wait(1.6).to('B'),
    ['기동 중 멈춤 (빠르기를 일정하게)'], true],
  ['goto stands still at 10 %', { do: 'goto', to: 'B' }, {}, (f) => f.move({ x: -0.75 }).wait(1.6).to('B'), [], true],
  ['goto stands still at 90 %', { do: 'goto', to: 'B' }, {}, (f) => f.move({ x: -6.75 }).wait(1.6).to('B'), [], true],
  ['goto flown through its target at 1 m/s', { do: 'goto', to: 'B' }, {},
    (f) => f.move({ x: -7.5 }, 1, { settle: false }), [], false],
  // the circle from H, nose to the left
  ['arc straight across from B to D', { do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] }, { start: 'air:H' },
    (f) => f.step({ yaw: 90 }).orbit(90).move({ x: 7.5 }, 1.3),
    ['원 경로 이탈 (1m 넘음)', '기수가 가는 쪽을 보지 않음', '지나야 할 지점을 지나지 않음'], false],
  ['arc stands still over H', { do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] }, { start: 'air:H' },
    (f) => f.wait(1.6, { yaw: 90 }), ['기동 중 멈춤 (빠르기를 일정하게)'], false],
  ['arc slides with the nose fixed', { do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] }, { start: 'air:H' },
    (f) => f.step({ yaw: 90 }).orbit(40, 1.3, { nose: false, settle: false }), ['기수가 가는 쪽을 보지 않음'], false],
  ['arc changes height and reaches H at 1 m/s', { do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] }, { start: 'air:H' },
    (f) => f.step({ yaw: 90 }).orbit(360, 1, { settle: false, y: 4.6 }), ['높이 바뀜 (±0.5m 넘음)'], false],
  ['arc turns the nose away on its way back to H', { do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] }, { start: 'air:H' },
    (f) => f.step({ yaw: 90 }).orbit(350, 1.3, { settle: false }).step({ yaw: -90 }), ['기수가 가는 쪽을 보지 않음'], false],
  ['arc flown the wrong way round', { do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] }, { start: 'air:H', side: -1 },
    (f) => f.step({ yaw: -90 }).orbit(180, 1.3, { nose: false }),
    ['기수가 가는 쪽을 보지 않음', '지나야 할 지점을 지나지 않음'], false],
  // the emergency descent from 6 m over H to F
  ['emergency too slow against the table speed', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 6, y: 0.7, z: -13 }, 2).wait(0.5).land(),
    ['비상: 평소(1.5m/s)보다 1.5배 빠르지 않음 (2.0m/s)'], true],
  ['emergency pauses too high', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 6, y: 1.2, z: -13 }, 3).wait(0.5), ['비상: 착륙장 위 1m 보다 높은 곳에서 멈춤'], false],
  ['emergency pauses at 0.8 m', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 6, y: 0.8, z: -13 }, 3).wait(0.5).land(), [], true],
  ['emergency stalls outside the pause zone', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 3.96, y: 2.5, z: -13.68 }, 3).wait(1.5), ['비상: 하강을 멈춤'], false],
  ['emergency stalls inside the pause zone', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 4.5, y: 2.5, z: -13 }, 3).wait(1.5),
    // Still above the pause height once paused, so the rule after the pause also holds.
    ['비상: 착륙장 위 1m 보다 높은 곳에서 멈춤', '비상: 멈춘 뒤 다시 올라감'], false],
  ['emergency strays 1.6 m from the line', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 3.506, y: 3.35, z: -15.518 }, 3), ['비상: 곧은 길(최단 경로)로 가지 않음'], false],
  // Paused before the last metre: the speed is taken over the whole line up to the pause.
  ['emergency pauses on its line 1.8 m up, at a steady 2 m/s', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 4.8, y: 1.76, z: -13.4 }, 2).wait(0.5),
    ['비상: 착륙장 위 1m 보다 높은 곳에서 멈춤', '비상: 멈춘 뒤 다시 올라감'], false],
  ['emergency climbs, leaves the line', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ y: 6.4 }, 1, { settle: false }).move({ x: 3, y: 4, z: -16.5 }, 3),
    ['비상: 내려가다 다시 올라감', '비상: 곧은 길(최단 경로)로 가지 않음'], false],
  ['emergency waits after the pause, then climbs', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 6, y: 0.7, z: -13 }, 3).wait(6.6).move({ y: 1.7 }, 1),
    ['비상: 멈춘 뒤 바로 착륙하지 않음', '비상: 멈춘 뒤 다시 올라감'], false],
  ['emergency lands 0.7 m off, hard', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 6.7, y: 0.7, z: -13 }, 3).wait(0.5).land(2.5),
    ['비상: 착륙장을 벗어나 착륙 (다리 기준)', '세게 내려앉음'], true],
  ['emergency touches down in its first second', { do: 'emergency', pad: 'F' }, { start: 'air:F', y: 0.3 },
    (f) => f.step({ y: 0, landed: true }), ['비상: 착륙 전에 멈춰 위치를 고치지 않음'], true],
  ['emergency lands on the pad without pausing', { do: 'emergency', pad: 'F' }, { start: 'air:H', y: 6 },
    (f) => f.move({ x: 6, y: 0.3, z: -13 }, 3, { settle: false }).step({ y: 0, vx: 0, vy: 0, vz: 0, landed: true }),
    ['비상: 착륙 전에 멈춰 위치를 고치지 않음'], true],
];

test('every leg rule records its reasons', () => {
  for (const [name, leg, opts, fly, reasons, ended] of LEG_CASES) {
    const e = legExam([leg, { do: 'hover', s: 600 }], opts);
    const f = new Flight(e);
    if (opts.y != null) f.st.y = opts.y;
    f.step();
    fly(f);
    assert.equal(e.fail, null, name);
    assert.deepEqual(e.list[0].why, reasons, name);
    assert.equal(e.j > 0, ended, `${name}: ended`);
  }
});

test('the check leg ends a second after all three sticks were seen and 2 s passed', () => {
  const e = legExam([{ do: 'check' }]);
  const f = new Flight(e).step();
  for (const stick of [{ pitch: 0.2 }, { roll: -0.13 }, { yaw: 0.5 }]) {
    f.stick = stick;
    f.step();
  }
  f.stick = { thr: 0.9 };
  f.wait(2.75);
  assert.equal(e.done, false);
  f.wait(0.3);
  assert.equal(e.done, true);
});

test('the arc forgives aileron use at the rate it accrued', () => {
  for (const [release, reasons] of [[0.3, ['에일러론을 너무 많이 씀 (러더로 돌기)']], [0.5, []]]) {
    const e = legExam([{ do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] }], { start: 'air:H' });
    const f = new Flight(e).step({ yaw: 90 });
    for (const [roll, seconds] of [[0.7, 0.8], [0, release], [-0.7, 0.6]]) {
      f.stick = { roll };
      f.wait(seconds);
    }
    assert.deepEqual(e.list[0].why.filter((w) => w.startsWith('에일러론')), reasons, `release ${release}`);
  }
});

test('the emergency speed is judged against the learner\'s own level-flight speed', () => {
  const e = legExam([{ do: 'emergency', pad: 'F' }], { start: 'air:H' });
  e.speeds.push(2, 3);
  const f = new Flight(e);
  f.st.y = 6;
  f.step().move({ x: 6, y: 0.7, z: -13 }, 3).wait(0.5).land();
  assert.deepEqual(e.list[0].why, ['비상: 평소(2.5m/s)보다 1.5배 빠르지 않음 (2.9m/s)']);
  assert.ok(e.done);
});

// A slow computer publishes its states far apart, so the state that first finds the
// airframe past a speed mark finds it well past: the speeds are those flown all the same.
// Each leg begins well into the run, its time counted from its own start.
test('states far apart measure the cruising and the emergency speeds as flown', () => {
  const flown = (f) => Math.hypot(f.st.vx, f.st.vy, f.st.vz);
  const tenMinutesIn = (f) => Object.assign(f, { st: { ...f.st, t: 600 } });
  for (const dt of [0.05, 0.25, 0.4]) {
    const line = legExam([{ do: 'goto', to: 'B' }]);
    const level = tenMinutesIn(new Flight(line, dt)).step().move({ x: -7.5 }, 1.4, { settle: false });
    assert.ok(Math.abs(line.leg.v90 - flown(level)) < 1e-9, `every ${dt} s: ${line.leg.v90} m/s for ${flown(level)}`);

    const descent = legExam([{ do: 'emergency', pad: 'F' }], { start: 'air:H' });
    const f = tenMinutesIn(new Flight(descent, dt));
    f.st.y = 6;
    f.step().move({ x: 6, y: 0.7, z: -13 }, 2.4, { settle: false });
    assert.ok(Math.abs(descent.leg.v - flown(f)) < 1e-9, `every ${dt} s: ${descent.leg.v} m/s for ${flown(f)}`);
  }
});

test('a level goto gives one speed sample on arrival, lines of 3 m or less none; a climb sets the altitude', () => {
  const long = legExam([{ do: 'goto', to: 'B' }, { do: 'climb', dy: 2 }]);
  new Flight(long).step().move({ x: -7.5 }, 1.5, { settle: false }).step({ vx: 0 }).move({ y: 6 }, 1);
  assert.equal(long.speeds.length, 1);
  assert.ok(Math.abs(long.speeds[0] - 1.5) < 0.05, `${long.speeds[0]}`);
  assert.equal(long.base, 6);
  assert.ok(long.done);

  const short = legExam([{ do: 'goto', to: 'B' }]);
  const f = new Flight(short);
  f.st.x = -4.6;
  f.step().to('B');
  assert.deepEqual([short.done, short.speeds], [true, []]);
});

test('changing the tolerance pos moves every position rule but keeps the fixed texts', () => {
  const ex = table();
  ex.tol.pos = 2;
  ex.items = [{ id: 'x', title: '연습', start: 'air:A', say: '', legs: [{ do: 'hover', s: 60 }] }];
  const e = new DroneExam(ex, COURSE, { side: 1 });
  const f = new Flight(e).step().move({ x: 1.5 }, 0.5);
  assert.deepEqual(e.list[0].why, []);
  f.move({ x: 2.1 }, 0.5);
  assert.deepEqual(e.list[0].why, ['호버링 중 자리 이탈 (1m 넘음)']);
});

test('a leg kind the engine does not know ends at once, and the call leg raises its call', () => {
  const e = legExam([{ do: 'dance' }, { do: 'toString' }, { do: 'call', say: '{dir} 비상!' }]);
  const f = new Flight(e).step();
  assert.equal(e.leg.do, 'toString');
  f.step();
  assert.equal(e.leg.do, 'call');
  assert.deepEqual(take(e), [{ kind: 'call', text: '왼쪽 비상!' }]);
  assert.equal(e.say, '왼쪽 비상!');
  f.wait(0.55);
  assert.equal(e.done, false);
  f.wait(0.1);
  assert.equal(e.done, true);
});

test('an arm leg already met ends on the step that begins it; a leg begun by nextLeg waits a step', () => {
  const e = legExam([{ do: 'arm' }, { do: 'mode', mode: 'gps' }, { do: 'arm' }, { do: 'hover', s: 60 }]);
  const f = new Flight(e).step();
  assert.equal(e.j, 1);
  f.step();
  assert.equal(e.j, 2);
  f.step();
  assert.equal(e.leg.do, 'hover');
});

test('a run keeps working on a missing stick record', () => {
  for (const stick of [undefined, null, {}]) {
    const e = exam({ items: ['takeoff'] });
    const f = new Flight(e);
    f.step().step({ armed: true }).move({ y: 4 }, 1, { landed: false }).wait(1.2);
    f.stick = stick;
    assert.doesNotThrow(() => f.wait(5));
    assert.equal(e.leg.do, 'check');
    f.stick = { yaw: 0.2, pitch: 0.2, roll: 0.2 };
    f.wait(1.2);
    assert.ok(e.passed);
  }
  const arc = legExam([{ do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] }], { start: 'air:H' });
  const f = new Flight(arc).step({ yaw: 90 });
  f.stick = null;
  f.orbit(360);
  assert.ok(arc.passed);
});
