// The examiner's tolerances at their edges: a value right at a tolerance is within
// it, a value just beyond is not; and the counts that must start again when a
// condition breaks off. Values are chosen so that the engine's own arithmetic lands
// exactly on the tolerance.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Flight, legExam } from './flight.js';

const reason = (why) => (e) => e.list[0].why.includes(why);
const fails = (why) => (e) => e.fail === why;
const ends = (e) => e.j > 0;

const HOVER = { do: 'hover', s: 600 };
const TAKEOFF = { do: 'takeoff', pad: 'H' };
const ARC = { do: 'arc', via: ['B|D', 'C', 'D|B', 'H'] };
const EMERGENCY = { do: 'emergency', pad: 'F' };
const FROM_H = { start: 'air:H' };
const ON_H = { start: 'ground:H' };
const HIGH_OVER_H = { start: 'air:H', y: 6 };

const airborne = (f) => f.step({ armed: true }).step({ landed: false, y: 1 });
const landOn = (f, change = {}) => f.wait(0.6).step({ y: 0, landed: true, hard: 0.5, ...change });
const descendTo = (f, to) => f.move({ x: 6, y: 0.7, z: -13, ...to }, 3).wait(0.5);
// Two moves off at `v` m/s at height `y`, split by a slowing to `slow` m/s.
const corrections = (f, { y = 1.5, v = 0.4, slow = 0 }) =>
  f.step({ y }).step({ vx: v }).step({ vx: slow }).step({ vx: v }).step({ vx: 0 });

// The leg, followed by a long hover so that its end shows, scored from its first state.
function started(leg, start) {
  const f = new Flight(legExam([leg, HOVER], start));
  if (start.y != null) f.st.y = start.y;
  return f.step();
}

// [what, legs, start, flight given one value, [[value, outcome], ...], outcome test]
const EDGES = [
  // always-on rules, over A unless on the ground
  ['safety zone', HOVER, {}, (f, z) => f.step({ z }), [[-4, false], [-3.99, true]], fails('조종자 안전 구역에 들어옴')],
  ['field, left', HOVER, {}, (f, x) => f.step({ x }), [[-17.5, false], [-17.51, true]], fails('시험장 밖으로 나감')],
  ['field, right', HOVER, {}, (f, x) => f.step({ x }), [[17.5, false], [17.51, true]], fails('시험장 밖으로 나감')],
  ['field, far end', HOVER, {}, (f, z) => f.step({ z }), [[-80, false], [-80.01, true]], fails('시험장 밖으로 나감')],
  ['field, near end on the ground', TAKEOFF, ON_H, (f, z) => f.step({ z }), [[0, false], [0.01, true]],
    fails('시험장 밖으로 나감')],
  ['ceiling', HOVER, {}, (f, y) => f.step({ y }), [[20, false], [20.01, true]], fails('높이 20m 넘음')],
  // take-off from H
  ['take-off drift', TAKEOFF, ON_H, (f, x) => airborne(f).step({ x }), [[1, false], [1.01, true]],
    reason('이륙 중 기체가 쏠림 (곧게 올라가기)')],
  ['take-off heading', TAKEOFF, ON_H, (f, yaw) => airborne(f).step({ yaw }), [[15, false], [-15.01, true]],
    reason('이륙 중 기수 방향이 바뀜')],
  ['take-off above the band', TAKEOFF, ON_H, (f, y) => airborne(f).step({ y }), [[5.5, false], [5.51, true]],
    reason('기준 높이(3~5m)를 넘어 올라감')],
  ['take-off held at the band\'s foot', TAKEOFF, ON_H, (f, y) => airborne(f).wait(1.2, { y }),
    [[3, true], [2.99, false]], ends],
  ['take-off held at the band\'s top', TAKEOFF, ON_H, (f, y) => airborne(f).wait(1.2, { y }),
    [[5, true], [5.01, false]], ends],
  ['take-off held while still rising', TAKEOFF, ON_H, (f, vy) => airborne(f).wait(1.2, { y: 4, vy }),
    [[0.14, true], [0.15, false]], ends],
  // control check over A
  ['check drift', { do: 'check' }, {}, (f, x) => f.step({ x }), [[1.5, false], [1.51, true]], reason('점검 중 자리를 벗어남')],
  ['check height', { do: 'check' }, {}, (f, y) => f.step({ y }), [[5, false], [5.01, true]], reason('점검 중 높이가 바뀜')],
  ['check sticks', { do: 'check' }, {},
    (f, v) => { f.stick = { pitch: v, roll: -v, yaw: v }; f.wait(4); }, [[0.13, true], [0.12, false]], ends],
  // hover over A, reference altitude 4
  ['hover drift', HOVER, {}, (f, z) => f.step({ z }), [[-21.5, false], [-21.49, true]], reason('호버링 중 자리 이탈 (1m 넘음)')],
  ['hover height', HOVER, {}, (f, y) => f.step({ y }), [[3.5, false], [3.49, true]], reason('호버링 중 높이 바뀜 (±0.5m 넘음)')],
  ['hover heading', HOVER, {}, (f, yaw) => f.step({ yaw }), [[-15, false], [15.01, true]], reason('호버링 중 기수가 돌아감')],
  // begun exactly one tolerance off the reference, the hover is still held to it
  ['hover begun off the reference', HOVER, {}, (f, base) => { f.exam.base = base; f.step({ y: 4.11 }); },
    [[3.5, true], [3.49, false]], reason('호버링 중 높이 바뀜 (±0.5m 넘음)')],
  // turn on the spot over A, target heading 90
  ['turn drift', { do: 'turn', by: 90 }, {}, (f, x) => f.step({ x }), [[-1, false], [-1.01, true]], reason('기수 돌리는 중 자리 이탈')],
  ['turn height', { do: 'turn', by: 90 }, {}, (f, y) => f.step({ y }), [[4.5, false], [4.51, true]], reason('기수 돌리는 중 높이 바뀜')],
  ['turn window', { do: 'turn', by: 90 }, {}, (f, yaw) => f.wait(1, { yaw }), [[95.99, true], [96, false]], ends],
  // landing on H
  ['landing beside the pad', { do: 'land', pad: 'H' }, FROM_H, (f, x) => landOn(f, { x }), [[1, false], [1.01, true]],
    reason('착륙장을 벗어나 착륙 (가운데 기준)')],
  ['landing hard', { do: 'land', pad: 'H' }, FROM_H, (f, hard) => landOn(f, { hard }), [[2.2, false], [2.21, true]],
    reason('세게 내려앉음')],
  ['corrections below 2 m', { do: 'land', pad: 'H' }, FROM_H, (f, y) => corrections(f, { y }),
    [[2, false], [1.99, true]], reason('착륙 직전 위치 고치기 1번 넘음')],
  ['correction begun', { do: 'land', pad: 'H' }, FROM_H, (f, v) => corrections(f, { v }),
    [[0.3, false], [0.31, true]], reason('착륙 직전 위치 고치기 1번 넘음')],
  ['correction ended', { do: 'land', pad: 'H' }, FROM_H, (f, slow) => corrections(f, { slow }),
    [[0.12, false], [0.11, true]], reason('착륙 직전 위치 고치기 1번 넘음')],
  // straight line A → B (7.5 m along -x), or A → C (7.5 m along -z), or A → E flagged
  ['line, sideways', { do: 'goto', to: 'B' }, {}, (f, z) => f.step({ x: -3.75, z }), [[-21.5, false], [-21.49, true]],
    reason('경로 이탈 (좌우 1m 넘음)')],
  ['line, height', { do: 'goto', to: 'B' }, {}, (f, y) => f.step({ x: -3.75, y }), [[4.5, false], [4.51, true]],
    reason('높이 바뀜 (±0.5m 넘음)')],
  ['line, heading', { do: 'goto', to: 'B' }, {}, (f, yaw) => f.step({ x: -3.75, yaw }), [[15, false], [15.01, true]],
    reason('이동 중 기수 방향이 바뀜')],
  ['line, passing the target', { do: 'goto', to: 'B' }, {}, (f, x) => f.step({ x, vx: -1 }), [[-9, false], [-9.01, true]],
    reason('목표 지점을 지나침')],
  ['line, passing E', { do: 'goto', to: 'E', overshoot: true }, {}, (f, z) => f.step({ z, vz: -1 }),
    [[-77.5, false], [-77.51, true]], reason('목표 지점을 5m 넘게 지나침')],
  ['sloped line, off it', { do: 'goto', to: 'B', dy: 7.5 }, {}, (f, z) => f.step({ z }), [[-21.5, false], [-21.49, true]],
    reason('경로 이탈 (1m 넘음)')],
  ['line, standing at 15 %', { do: 'goto', to: 'B' }, {}, (f, x) => f.step({ x }).wait(1.6), [[-1.125, false], [-1.2, true]],
    reason('기동 중 멈춤 (빠르기를 일정하게)')],
  ['line, standing at 85 %', { do: 'goto', to: 'B' }, {}, (f, x) => f.step({ x }).wait(1.6), [[-6.375, false], [-6.3, true]],
    reason('기동 중 멈춤 (빠르기를 일정하게)')],
  ['line, creeping', { do: 'goto', to: 'B' }, {}, (f, vx) => f.step({ x: -3.75 }).wait(1.6, { vx }), [[-0.25, false], [-0.24, true]],
    reason('기동 중 멈춤 (빠르기를 일정하게)')],
  ['line, arriving near', { do: 'goto', to: 'C' }, {}, (f, x) => f.step({ x, z: -30 }).wait(0.2), [[0.79, true], [0.8, false]], ends],
  ['line, arriving slowly', { do: 'goto', to: 'C' }, {}, (f, vz) => f.step({ z: -30, vz }).wait(0.2, { vz }),
    [[0.34, true], [0.35, false]], ends],
  ['line, arriving level', { do: 'goto', to: 'C' }, {}, (f, vy) => f.step({ z: -30, vy }).wait(0.2, { vy }),
    [[0.24, true], [0.25, false]], ends],
  // the circle from H, nose to the left
  ['circle, radius', ARC, FROM_H, (f, x) => f.step({ yaw: 90 }).step({ x, z: -22.5 }), [[8.5, false], [8.51, true]],
    reason('원 경로 이탈 (1m 넘음)')],
  ['circle, aileron', ARC, FROM_H, (f, roll) => { f.step({ yaw: 90 }); f.stick = { roll }; f.wait(1.5); },
    [[-0.6, false], [0.61, true]], reason('에일러론을 너무 많이 씀 (러더로 돌기)')],
  // the nose is judged once the drone is more than 1.5 m from where the arc began
  ['circle, nose judged away from the start', ARC, FROM_H, (f, z) => f.step({ yaw: -90 }).step({ z }),
    [[-16.5, false], [-16.51, true]], reason('기수가 가는 쪽을 보지 않음')],
  ['circle, reaching a gate', ARC, FROM_H, (f, x) => f.step({ yaw: 90 }).step({ x, z: -22.5 }),
    [[-6.5, false], [-6.51, true]], (e) => e.leg.gate === 1],
  ['circle, near the gate after the target', ARC, FROM_H, (f, z) => f.step({ yaw: 90 }).step({ z }),
    [[-29, false], [-29.01, true]], reason('지나야 할 지점을 지나지 않음')],
  ['circle, slowing at the end', ARC, FROM_H,
    (f, vx) => f.step({ yaw: 90 }).orbit(360, 1.3, { settle: false }).wait(0.2, { vx }), [[0.34, true], [0.35, false]], ends],
  // the emergency descent from 6 m over H to F at (6, -13)
  ['emergency, climbing', EMERGENCY, HIGH_OVER_H, (f, y) => f.step({ y }), [[6.3, false], [6.31, true]],
    reason('비상: 내려가다 다시 올라감')],
  ['emergency, pausing high', EMERGENCY, HIGH_OVER_H, (f, y) => descendTo(f, { y }), [[1.1, false], [1.11, true]],
    reason('비상: 착륙장 위 1m 보다 높은 곳에서 멈춤')],
  // a stall counts above 1.5 m, while the height drops by less than 0.1 m/s, from 1.5 s into the leg
  ['emergency, stalling low', EMERGENCY, HIGH_OVER_H, (f, y) => f.move({ x: 3.96, y, z: -13.68 }, 3).wait(1.5),
    [[1.5, false], [1.51, true]], reason('비상: 하강을 멈춤')],
  ['emergency, stalling while sinking', EMERGENCY, HIGH_OVER_H,
    (f, vy) => f.move({ x: 3.96, y: 2.5, z: -13.68 }, 3).wait(1.5, { vy }), [[-0.1, false], [-0.09, true]],
    reason('비상: 하강을 멈춤')],
  ['emergency, waiting over H before the descent', EMERGENCY, HIGH_OVER_H, (f, s) => f.wait(s),
    [[2.6, false], [2.8, true]], reason('비상: 하강을 멈춤')],
  ['emergency, pausing while still moving', EMERGENCY, HIGH_OVER_H,
    (f, vx) => f.move({ x: 6, y: 0.7, z: -13 }, 3, { settle: false }).wait(0.2, { vx }), [[0.3, false], [0.29, true]],
    (e) => e.leg.paused !== undefined],
  ['emergency, pausing while still sinking', EMERGENCY, HIGH_OVER_H,
    (f, vy) => f.move({ x: 6, y: 0.7, z: -13 }, 3, { settle: false }).wait(0.2, { vy }), [[-0.25, false], [-0.24, true]],
    (e) => e.leg.paused !== undefined],
  // flown at these speeds, the descent measures 2.29 and 2.23 m/s against 1.5 × 1.5 m/s
  ['emergency, speed', EMERGENCY, HIGH_OVER_H, (f, speed) => f.move({ x: 6, y: 0.7, z: -13 }, speed).wait(0.5),
    [[2.3, false], [2.25, true]], (e) => e.list[0].why.some((w) => w.startsWith('비상: 평소'))],
  ['emergency, staying up after the pause', EMERGENCY, HIGH_OVER_H, (f, s) => descendTo(f, {}).wait(s),
    [[5.4, false], [5.6, true]], reason('비상: 멈춘 뒤 바로 착륙하지 않음')],
  // a hover exactly 2 m from F's centre is no pause, so the landing has none before it
  ['emergency, pausing beside the pad', EMERGENCY, HIGH_OVER_H, (f, x) => landOn(descendTo(f, { x })),
    [[4.01, false], [4, true]], reason('비상: 착륙 전에 멈춰 위치를 고치지 않음')],
  // the landing gear reaches 0.36 m out: 0.64 m from the centre on a 2 m pad
  ['emergency, landing gear', EMERGENCY, HIGH_OVER_H, (f, x) => landOn(descendTo(f, { x })), [[6.63, false], [6.66, true]],
    reason('비상: 착륙장을 벗어나 착륙 (다리 기준)')],
  ['emergency, landing hard', EMERGENCY, HIGH_OVER_H, (f, hard) => landOn(descendTo(f, {}), { hard }), [[2.2, false], [2.21, true]],
    reason('세게 내려앉음')],
];

test('a value right at a tolerance is within it, one just beyond is not', () => {
  for (const [what, leg, start, fly, cases, outcome] of EDGES) {
    for (const [value, want] of cases) {
      const f = started(leg, start);
      fly(f, value);
      assert.equal(outcome(f.exam), want, `${what} at ${value}`);
    }
  }
});

// A standstill or a stalled descent counts only while it lasts: each break starts
// the count again, so two short halts never add up to one long one.
test('standstills and stalls count again from zero after every break', () => {
  const halts = [
    ['line', { do: 'goto', to: 'B' }, {}, (f) => f.step({ x: -3.75 }), (f) => f.step({ x: -4, vx: -1 }),
      reason('기동 중 멈춤 (빠르기를 일정하게)')],
    ['emergency', EMERGENCY, HIGH_OVER_H, (f) => f.move({ x: 3.96, y: 2.5, z: -13.68 }, 3),
      (f) => f.step({ y: 2.4, vy: -0.5 }), reason('비상: 하강을 멈춤')],
  ];
  for (const [what, leg, start, reach, nudge, outcome] of halts) {
    for (const [halts, want] of [[[1, 1], false], [[1.6], true]]) {
      const f = started(leg, start);
      reach(f);
      halts.forEach((seconds, k) => {
        if (k > 0) nudge(f);
        f.wait(seconds);
      });
      assert.equal(outcome(f.exam), want, `${what}: halts of ${halts} s`);
    }
  }
});

test('standing still anywhere on the circle is a halt, after its third gate too', () => {
  const e = legExam([ARC, HOVER], FROM_H);
  const f = new Flight(e).step({ yaw: 90 }).orbit(270, 1.3, { settle: false });
  assert.equal(e.leg.gate, 3);
  f.wait(1.6);
  assert.deepEqual(e.list[0].why, ['기동 중 멈춤 (빠르기를 일정하게)']);
});

test('a level line longer than 3 m gives a speed sample; one of exactly 3 m, or one whose height changes by 0.3 m or more, none', () => {
  for (const [start, sampled] of [[{ x: -4.5 }, false], [{ x: -4.49 }, true], [{ y: 4.31 }, false], [{ y: 4.29 }, true]]) {
    const e = legExam([{ do: 'goto', to: 'B', dy: 0 }, HOVER]);
    const f = new Flight(e);
    Object.assign(f.st, start);
    f.step().to('B');
    assert.equal(e.speeds.length > 0, sampled, `from ${JSON.stringify(start)}`);
  }
});
