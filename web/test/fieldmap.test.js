import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fieldView, drawField, drawDrone, drawReplay, replayCount, markerMoved, CanvasTrail, TrailLine } from '../fieldmap.js';
import { COURSE } from './fixtures.js';

// A 2D context that records what is drawn.
function recorder() {
  const calls = [];
  return new Proxy({ calls }, {
    get(t, k) {
      if (k in t) return t[k];
      return (...a) => calls.push([k, ...a]);
    },
    set(t, k, v) { calls.push([`=${String(k)}`, v]); return true; },
  });
}

test('the field fits the minimap and replay canvases', () => {
  const map = fieldView({ width: 220, height: 300 }, COURSE);
  assert.ok(Math.abs(map.k - 3.45) < 1e-9);
  const [x0, top] = map.P(-17.5, -80);
  const [x1, bottom] = map.P(17.5, 0);
  assert.ok(Math.abs(x1 - x0 - 120.75) < 1e-9);
  assert.ok(Math.abs(x0 + x1 - 220) < 1e-9, 'centred across');
  assert.ok(Math.abs(top - 12) < 1e-9);
  assert.ok(Math.abs(bottom - 288) < 1e-9, 'pilot 12 px above the bottom');
  assert.ok(Math.abs(fieldView({ width: 300, height: 440 }, COURSE).k - 5.2) < 1e-9);
});

test('minimap labels are 11 px bold and every point and pad is labelled', () => {
  const g = recorder();
  drawField(g, { width: 220, height: 300 }, COURSE);
  assert.ok(g.calls.some((c) => c[0] === '=font' && c[1] === 'bold 11px sans-serif'));
  const labels = g.calls.filter((c) => c[0] === 'fillText').map((c) => c[1]);
  assert.deepEqual(labels, ['A', 'B', 'C', 'D', 'E', 'H', 'F', 'P']);
});

// Where a drawing call puts a point of the shape, through the transform last set.
const through = ([, a, b, c, d, e, f], [x, y]) => [a * x + c * y + e, b * x + d * y + f].map((v) => Math.round(v * 1e9) / 1e9 + 0);

test('the field drawing puts the circle, the pads, the labels and the pilot where the course has them', () => {
  const g = recorder();
  const { k, P } = drawField(g, { width: 220, height: 300 }, COURSE);
  const call = (name, pred = () => true) => g.calls.find((c) => c[0] === name && pred(c));
  assert.deepEqual(call('arc').slice(1, 4), [...P(0, -22.5), 7.5 * k], 'the circle');
  const [hx, hy] = P(0, -15);
  assert.deepEqual(call('fillRect', (c) => c[3] === 2 * k).slice(1), [hx - k, hy - k, 2 * k, 2 * k], 'pad H centred');
  const [ax, ay] = P(0, -22.5);
  assert.deepEqual(call('fillText', (c) => c[1] === 'A').slice(2), [ax + 4, ay - 3]);
  const [px, py] = P(0, 0);
  assert.deepEqual(call('fillRect', (c) => c[3] === 6).slice(1), [px - 3, py - 4, 6, 4], 'the pilot box stands on the position');
});

test('the airframe marker points its nose along the heading and leaves the transform as it found it', () => {
  // On a canvas drawn at 2 buffer px per unit, every point lies twice as far out.
  for (const [yaw, nose, scale = 1] of [[0, [100, 193]], [90, [93, 200]], [-90, [107, 200]], [180, [100, 207]], [90, [186, 400], 2]]) {
    const g = recorder();
    drawDrone(g, 100, 200, yaw, scale);
    const turned = g.calls.find((c) => c[0] === 'setTransform');
    assert.deepEqual(through(turned, g.calls.find((c) => c[0] === 'moveTo').slice(1)), nose, `yaw ${yaw}`);
    assert.deepEqual(g.calls.filter((c) => c[0] === 'setTransform').at(-1), ['setTransform', scale, 0, 0, scale, 0, 0]);
  }
});

test('replay shows a fraction of the track with every fault mark', () => {
  const rec = [[0, 0, 0, -15, 0, 0], [1, 0, 2, -15, 0, 0], [2, 0, 4, -16, 0, 1], [3, 0, 4, -17, 10, 1]];
  const marks = [[0, -16, 1, 'U · x'], [1, -17, 1, 'U · y']];
  const segments = (g) => g.calls.filter((c) => c[0] === 'lineTo').length;
  const none = recorder();
  assert.deepEqual(drawReplay(none, { width: 300, height: 440 }, COURSE, [], marks, 1), null);
  const g0 = recorder();
  assert.deepEqual(drawReplay(g0, { width: 300, height: 440 }, COURSE, rec, marks, 0), rec[0]);
  assert.equal(segments(g0) - segments(none), 2, 'no track segment, only the marker');
  const g1 = recorder();
  assert.deepEqual(drawReplay(g1, { width: 300, height: 440 }, COURSE, rec, marks, 1), rec[3]);
  assert.equal(segments(g1) - segments(g0), 3);
  // Each segment runs from the row before it on the field plane (x, z).
  const { P } = fieldView({ width: 300, height: 440 }, COURSE);
  const end = g1.calls.findIndex((c) => c[0] === 'lineTo' && c[1] === P(0, -16)[0] && c[2] === P(0, -16)[1]);
  assert.deepEqual(g1.calls[end - 1], ['moveTo', ...P(0, -15)]);
  const turned = g1.calls.find((c) => c[0] === 'setTransform');
  assert.ok(Math.abs(turned[2] - Math.sin(-10 * Math.PI / 180)) < 1e-9, 'the marker turns with the row\'s heading');
  const crosses = (g) => g.calls.filter((c) => c[0] === '=strokeStyle' && c[1] === '#ef4444').length;
  assert.equal(crosses(none), 1, 'fault marks drawn without a track');
  assert.equal(drawReplay(recorder(), { width: 300, height: 440 }, COURSE, [], [], 1), null);
  assert.deepEqual([[10, 0.5], [10, 0.45], [10, 0.44], [0, 1], [3, 0]].map(([n, u]) => replayCount(n, u)), [5, 5, 4, 1, 1]);
});

test('the minimap marker counts as moved once it would stand a given distance elsewhere', () => {
  const drawn = { px: 100, py: 200, yaw: 179 };
  const cases = [
    // drawn, px, py, yaw, moved
    [null, 100, 200, 179, true],
    [drawn, 100, 200, 179, false],
    [drawn, 100.49, 199.51, 179, false],
    [drawn, 100.5, 200, 179, true],
    [drawn, 100, 199.5, 179, true],
    [drawn, 100, 200, 182, false], // the nose 0.37 px away
    [drawn, 100, 200, 184.1, true],
    [drawn, 100, 200, -178, false], // across ±180
    [drawn, 100, 200, -176, true],
  ];
  for (const [from, px, py, yaw, want] of cases) {
    assert.equal(markerMoved(from, px, py, yaw, 0.5), want, JSON.stringify([from, px, py, yaw]));
  }
});

test('the canvas trail keeps in step with a trail that grows, drops its oldest points or is replaced', () => {
  const { P } = fieldView({ width: 220, height: 300 }, COURSE);
  const ct = new CanvasTrail(P);
  let trail = [];
  const steps = [
    // change, changed
    [() => {}, true],
    [() => {}, false],
    [() => { trail.push([0, -15]); }, true],
    [() => { trail.push([0, -15.4], [0.3, -15.8]); }, true],
    [() => {}, false],
    [() => { trail.push([0.6, -16]); trail.shift(); }, true],
    [() => { trail.push([0.9, -16], [1.2, -16]); trail.splice(0, 2); }, true],
    [() => { trail = [[5, -30], [5, -31]]; }, true],
    [() => { trail.length = 0; }, true],
    [() => { trail.push([1, -20]); }, true],
    [() => { trail.push([2, -21], [2, -22]); trail.splice(0, 2); }, true],
  ];
  steps.forEach(([change, changed], i) => {
    change();
    assert.equal(ct.follow(trail), changed, `step ${i}`);
    assert.deepEqual(ct.pts, trail.flatMap(([x, z]) => P(x, z)), `step ${i}`);
  });
});

test('the trail line strokes every point of the trail as it grows, drops its oldest points or is replaced', () => {
  // A path that records its segments; the line keeps one while the trail only grows.
  globalThis.Path2D = class {
    constructor() { this.segs = []; }
    moveTo(x, y) { this.segs.push(['M', x, y]); }
    lineTo(x, y) { this.segs.push(['L', x, y]); }
  };
  try {
    const ct = new CanvasTrail((x, z) => [x, z]);
    const line = new TrailLine(ct);
    const stroked = [];
    const g = { stroke: (path) => stroked.push(path) };
    let trail = [[0, 0], [1, 0]];
    const steps = [
      // change, a new path
      [() => {}, true],
      [() => { trail.push([2, 0]); }, false],
      [() => { trail.push([3, 0], [4, 0]); }, false],
      [() => { trail.push([5, 0]); trail.shift(); }, true],
      [() => { trail.push([6, 0]); }, false],
      [() => { trail = [[9, 9], [8, 8], [7, 7]]; }, true],
    ];
    steps.forEach(([change, fresh], i) => {
      change();
      ct.follow(trail);
      line.stroke(g);
      const path = stroked.at(-1);
      assert.equal(stroked.length > 1 && path !== stroked.at(-2), fresh && i > 0, `step ${i}`);
      const [first] = trail;
      assert.deepEqual(path.segs, [['M', ...first], ...trail.map((p) => ['L', ...p])], `step ${i}`);
    });
  } finally {
    delete globalThis.Path2D;
  }
});
