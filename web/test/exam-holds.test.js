// Where a leg begins decides what it is held to: a hover to the reference altitude
// or only to its own start height, a straight leg begun on its target to nothing
// but arriving.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Flight, legExam } from './flight.js';

const HEIGHT = '호버링 중 높이 바뀜 (±0.5m 넘음)';

test('a hover begun near the reference altitude is held to it, one begun elsewhere only to its start', () => {
  const cases = [
    // [name, reference altitude, hover begins at, drifts to, reasons]
    ['no reference yet: its own start, within', null, 6, 6.45, []],
    ['no reference yet: its own start, beyond', null, 6, 6.55, [HEIGHT]],
    // The guides draw a missing reference at 4 m; the scoring takes none for 4 m.
    ['no reference yet: 4 m is no reference', null, 4.4, 4.85, []],
    ['begun 0.4 m over the reference, 0.65 m over it', 4, 4.4, 4.65, [HEIGHT]],
    ['begun 0.4 m over the reference, 0.55 m over it', 4, 4.4, 4.55, []],
    ['begun at the triangle top, within its start', 4, 6, 6.45, []],
  ];
  for (const [name, base, from, to, reasons] of cases) {
    const e = legExam([{ do: 'hover', s: 600 }]);
    const f = new Flight(e);
    e.base = base;
    f.st.y = from;
    f.step().move({ y: to }, 0.2).wait(1);
    assert.deepEqual(e.list[0].why, reasons, name);
    assert.equal(e.base, base, `${name}: the hover leaves the reference alone`);
  }
});

test('a straight leg begun on its target ends on arrival with no reason and no speed sample', () => {
  const cases = [
    // [name, leg, reference altitude after it]
    ['a goto to the point it starts on', { do: 'goto', to: 'A' }, 4],
    ['a climb by nothing', { do: 'climb', dy: 0 }, 4],
    ['a climb to the height it starts at', { do: 'climb', dy: 0.5 }, 4.5],
  ];
  for (const [name, leg, base] of cases) {
    const e = legExam([leg, { do: 'hover', s: 600 }]);
    const f = new Flight(e);
    f.st.y = 4 + (leg.dy ?? 0);
    f.step().step();
    assert.equal(e.leg.do, 'hover', `${name}: ended`);
    assert.deepEqual(e.list[0].why, [], name);
    assert.deepEqual(e.speeds, [], name);
    assert.equal(e.base, base, name);
  }
});
