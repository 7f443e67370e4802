// Trainer page benchmarks in headless Chromium against build/web: its start-up
// (navigation to the module's droneReady, to the loading card giving way, goal
// under 600 ms, and to the first complete frame of the field; medians of five
// fresh loads), and the controller's script time per display frame (goal: under
// 1 ms) in free practice and in a demonstration of the full test.
import { openBrowser } from '../e2e/lib/browser.js';
import { SKIP } from '../e2e/page-lib.js';
import { startTimes } from './start-times.js';

if (SKIP) {
  console.log(`bench-page: skipped (${SKIP})`);
  process.exit(0);
}

// Times every animation-frame callback named `frame` (the controller loop).
function instrument() {
  const times = [];
  window.__frameTimes = times;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((now) => {
    if (cb.name !== 'frame') return cb(now);
    const t0 = performance.now();
    cb(now);
    times.push(performance.now() - t0);
  });
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { frames: s.length, mean: s.reduce((a, b) => a + b, 0) / s.length, p50: at(0.5), p95: at(0.95), max: s[s.length - 1] };
};
const ms = (v) => `${v.toFixed(3)} ms`;

const VIEW = { width: 1600, height: 900 };
const b = await openBrowser();
try {
  const start = await startTimes(b, '/index.html', { card: true, viewport: VIEW });
  console.log(`trainer start-up, medians of 5 fresh loads: module ready ${start.ready_ms} ms, `
    + `loading card gone ${start.first_state_ms} ms (goal under 600 ms), first field frame ${start.field_ms} ms; `
    + `all ${JSON.stringify(start.all)}`);

  const page = await b.newPage();
  await page.setViewportSize(VIEW);
  await page.addInitScript(instrument);
  await page.goto(`${b.base}/index.html`);
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: 120_000 });

  const measure = async (label, run, seconds) => {
    await page.evaluate(() => { window.__frameTimes.length = 0; });
    await run();
    await page.waitForTimeout(seconds * 1000);
    const s = stats(await page.evaluate(() => window.__frameTimes));
    console.log(`controller frame, ${label}: ${s.frames} frames, mean ${ms(s.mean)}, p50 ${ms(s.p50)}, p95 ${ms(s.p95)}, max ${ms(s.max)}`);
  };
  await measure('free practice, flying', async () => {
    await page.evaluate(() => window.__drone.start('free'));
    await page.keyboard.press('Enter');
    await page.keyboard.down('KeyW');
    await page.waitForTimeout(1500);
    await page.keyboard.up('KeyW');
    await page.keyboard.down('ArrowUp');
  }, 8);
  await page.keyboard.up('ArrowUp');
  await measure('demonstration of the full test', () => page.evaluate(() => window.__drone.start('demo')), 15);
} finally {
  await b.close();
}
