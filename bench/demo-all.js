// The whole test flown by the demonstration pilot in one run, in real time
// (about five minutes): too long for every test run, so it is measured here.
// Prints one JSON line; exits non-zero when the run does not come out all S.
import { openDemo, waitRun } from '../e2e/lib/demo.js';

const started = Date.now();
const { browser, page } = await openDemo('');
let st;
try {
  // Display frames per second over a few seconds of flight: the module steps on
  // frames, so a slow page flies the same run with coarser control.
  await waitRun(page, (s) => s.started && !s.waiting, 120_000);
  const fps = await page.evaluate(() => new Promise((done) => {
    let n = 0;
    const t0 = performance.now();
    const tick = (now) => (now - t0 < 3000 ? (n++, requestAnimationFrame(tick)) : done((n * 1000) / (now - t0)));
    requestAnimationFrame(tick);
  }));
  st = await waitRun(page, (s) => s.done, 15 * 60_000);
  console.log(JSON.stringify({
    bench: 'demo-all',
    passed: st.passed,
    fail: st.fail,
    wall_s: Math.round((Date.now() - started) / 1000),
    sim_s: st.at && Math.round(st.at.t),
    fps: Math.round(fps * 10) / 10,
    items: st.items.map((e) => `${e.id}:${e.result}${e.why.length ? `(${e.why.join('; ')})` : ''}`),
  }));
} finally {
  await browser.close();
}
if (!st || !st.passed) process.exitCode = 1;
