// Trainer page benchmarks in headless Chromium against build/web: the time from
// page load to the menu, and the controller's script time per display frame
// (goal: under 1 ms) in free practice and in a demonstration of the full test.
import { openBrowser } from '../e2e/lib/browser.js';
import { SKIP } from '../e2e/page-lib.js';

if (SKIP) {
  console.log(`bench-page: skipped (${SKIP})`);
  process.exit(0);
}

// Times every animation-frame callback named `frame` (the controller loop) and
// notes when the loading card gives way to the menu.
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
  new MutationObserver((_, obs) => {
    const card = document.getElementById('loading');
    if (card?.classList.contains('hidden')) {
      window.__menuAt = performance.now();
      obs.disconnect();
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['class'] });
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { frames: s.length, mean: s.reduce((a, b) => a + b, 0) / s.length, p50: at(0.5), p95: at(0.95), max: s[s.length - 1] };
};
const ms = (v) => `${v.toFixed(3)} ms`;

const b = await openBrowser();
try {
  const page = await b.newPage();
  await page.setViewportSize({ width: 1600, height: 900 });
  await page.addInitScript(instrument);
  await page.goto(`${b.base}/index.html`);
  await page.waitForFunction(() => window.__menuAt, null, { timeout: 120_000 });
  console.log(`page load to menu: ${ms(await page.evaluate(() => window.__menuAt))}`);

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
