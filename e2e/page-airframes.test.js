// Airframe tables the module accepts, flown in the trainer page with every stick at
// full travel: whatever state the flight reaches, the page's own frames go on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { openBrowser } from './lib/browser.js';
import { openTrainer, waitState, SKIP } from './page-lib.js';

const SHIPPED = JSON.parse(fs.readFileSync(new URL('../web/drone.json', import.meta.url), 'utf8'));
const FULL_STICKS = ['ShiftLeft', 'KeyW', 'KeyD', 'ArrowUp', 'ArrowRight'];
const ROWS_AT_ONCE = 4;

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

// Runs in the page: counts display frames, which stop while a frame's work holds
// the page's thread.
function countFrames() {
  window.__frames = 0;
  const tick = () => {
    window.__frames++;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

const rows = [
  { climb: 1e6 },
  { climb: 1e8 },
  { climb: 1e12 },
  { climb: 1e20 },
  { climb: 1e30 },
  { climb: 1e38 },
  { climb: 3e38 },
  { climb: 3e38, gps_speed: 3e38, yaw_rate: 3e38, drag: -3e38 },
  { max_tilt: 3e38, descent: 3e38 },
  { gps_speed: 1e30, max_tilt: 89, gps_tilt: 89 },
];

// Each page names its row in its address, which the trainer ignores.
function serveRows() {
  return b.context.route('**/drone.json*', (r) => {
    const row = rows[new URL(r.request().frame().url()).searchParams.get('row')];
    r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ ...SHIPPED, ...row }) });
  });
}

async function flyFullSticks(i) {
  const what = JSON.stringify(rows[i]);
  // Small: software GL draws every pixel on the CPU, and the page's own work is tested.
  const page = await openTrainer(b, `?start=free&row=${i}`, { width: 480, height: 270 }, countFrames);
  await waitState(page, 's.landed && !s.armed');
  await page.keyboard.press('Enter');
  await waitState(page, 's.armed');
  for (const k of FULL_STICKS) await page.keyboard.down(k);
  await page.waitForTimeout(3000);
  // A frame whose work grew with the distance flown held the page for many seconds;
  // these frames then never came.
  const seen = await page.evaluate(() => window.__frames);
  await page.waitForFunction((n) => window.__frames >= n + 30, seen).catch(() => assert.fail(`${what}: the page stopped drawing`));
  assert.deepEqual(await page.evaluate(() => [window.__drone.S.armed, window.__drone.S.landed]), [true, false], what);
  // A quantity that stopped being a number is published as null.
  const nulls = await page.evaluate(() => Object.keys(window.__drone.S).filter((k) => window.__drone.S[k] === null));
  assert.deepEqual(nulls, [], what);
  await page.close();
}

test('accepted airframe tables fly with full sticks and the page keeps drawing its frames', { skip: SKIP, timeout: 300_000 }, async () => {
  await serveRows();
  // A few at a time: the browser draws every page's frames on one software GL
  // thread, and too many pages at once slow a healthy page below the frames it must show.
  for (let i = 0; i < rows.length; i += ROWS_AT_ONCE) {
    await Promise.all(rows.slice(i, i + ROWS_AT_ONCE).map((_, j) => flyFullSticks(i + j)));
  }
});
