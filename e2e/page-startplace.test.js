// An item started from wherever the airframe is: scoring begins only on a state
// that shows the airframe moved to the item's start place. At the trainer's usual
// window size software WebGL draws slowly, so a state published before the move
// is nearly always still unscored when the start comes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, waitState, nextState, SKIP } from './page-lib.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

// Pad H, where both items start: "이륙 비행" on it, "공중 정지비행" 4 m over it.
const H = { x: 0, z: -15 };
const ITEMS = [{ id: 'takeoff', air: false }, { id: 'hover', air: true }];
const HEIGHTS = [0, 2, 4, 10, 30]; // 0: landed with the motors running
const PLACES = [{ name: 'over', dx: 0 }, { name: 'beside', dx: 5 }];
const WATCH_S = 3;

// Puts the airframe at (x, y, z), motors running, and waits until a state shows it.
async function putAt(page, x, y, z) {
  await page.evaluate(({ x, y, z }) => {
    window.droneCmds.push(y > 0 ? `pos:${x},${y},${z},0` : `reset:${x},${z},0`, 'arm:1');
  }, { x, y, z });
  await waitState(page, `Math.abs(s.x - ${x}) < 0.1 && Math.abs(s.y - ${y}) < 0.2 && s.armed`);
}

// What the run holds WATCH_S seconds of state time after scoring began.
async function firstSeconds(page, id) {
  await page.evaluate((id) => window.__drone.start('item', [id]), id);
  await page.waitForFunction(() => !window.__drone.exam.waitStart, null, { timeout: 30_000 });
  const t0 = await page.evaluate(() => window.__drone.S.t);
  await waitState(page, `s.t > ${t0 + WATCH_S}`);
  return page.evaluate(() => {
    const { exam, S } = window.__drone;
    return { fail: exam.fail, why: exam.list[0].why, base: exam.base, leg: exam.leg?.do, armed: S.armed };
  });
}

test('an item starts clean from any height over or beside its start place', { skip: SKIP, timeout: 600_000 }, async () => {
  const page = await openTrainer(b);
  const frames = await page.evaluate(() => new Promise((done) => {
    const t0 = performance.now();
    let n = 0;
    const count = () => (++n === 10 ? done((performance.now() - t0) / n) : requestAnimationFrame(count));
    requestAnimationFrame(count);
  }));
  for (const item of ITEMS) {
    for (const y of HEIGHTS) {
      for (const place of PLACES) {
        await putAt(page, H.x + place.dx, y, H.z);
        const got = await firstSeconds(page, item.id);
        const row = `${item.id} from ${y} m ${place.name} H (${frames.toFixed(0)} ms a frame): ${JSON.stringify(got)}`;
        assert.equal(got.fail, null, row);
        assert.deepEqual(got.why, [], row);
        if (item.air) assert.equal(got.base, 4, row);
        // Placed on the pad with the motors off, the item waits for the learner to arm.
        else assert.deepEqual([got.leg, got.armed], ['arm', false], row);
      }
    }
  }
  await page.close();
});

// The minimap's trail of a run starts where the run does, not where the airframe
// was flying when the learner started it.
test('a run started away from where the airframe flies draws no trail from there', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  const runs = [
    { kind: 'item', items: ['straight'], placed: 'Math.abs(s.z + 22.5) < 0.3 && s.y > 3' },
    { kind: 'free', placed: 's.landed && Math.abs(s.z + 15) < 0.3' },
  ];
  for (const { kind, items, placed } of runs) {
    await putAt(page, 15, 20, -40);
    await page.evaluate(([k, it]) => window.__drone.start(k, it), [kind, items]);
    await waitState(page, placed);
    await nextState(page);
    const trail = await page.evaluate(() => window.__drone.run.trail);
    assert.ok(trail.every(([x, z]) => Math.hypot(x - 15, z + 40) > 1), `${kind}: ${JSON.stringify(trail)}`);
  }
  await page.close();
});
