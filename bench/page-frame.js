// Trainer page benchmarks in headless Chromium against build/web: its start-up
// (navigation to the module's droneReady, to the loading card giving way, goal
// under 600 ms, and to the first complete frame of the field; medians of five
// fresh loads), and the controller's script time per display frame (goal: under
// 0.3 ms at the median) in free practice and in a demonstration of the full
// test, with the page's WebGL calls per frame and the layouts run inside a
// frame's script (goal: none without a resize). Each build of benchBuilds() runs
// in turn, the one before the latest change first.
import { openBrowser } from '../e2e/lib/browser.js';
import { SKIP } from '../e2e/page-lib.js';
import {
  benchBuilds, countWebGL, cpuText, flyForward, glCallsPerFrame, ms, startDemo, stats, traceFrames,
} from './frame-probe.js';
import { startTimes } from './start-times.js';

if (SKIP) {
  console.log(`bench-page: skipped (${SKIP})`);
  process.exit(0);
}

// Times every animation-frame callback named `frame` (the controller loop) while
// `timing` is on; off, the callbacks go to the browser as they are, so that the
// traced frames pay nothing for the timing.
function instrument() {
  const times = [];
  window.__frameTimes = times;
  window.__timing = false;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => (!window.__timing || cb.name !== 'frame' ? raf(cb) : raf((now) => {
    const t0 = performance.now();
    cb(now);
    times.push(performance.now() - t0);
  }));
}

const VIEW = { width: 1600, height: 900 };

async function bench({ label: build, web }) {
  const b = await openBrowser({ web });
  try {
    const start = await startTimes(b, '/index.html', { card: true, viewport: VIEW });
    console.log(`trainer ${build}, start-up, medians of 5 fresh loads: module ready ${start.ready_ms} ms, `
      + `loading card gone ${start.first_state_ms} ms (goal under 600 ms), first field frame ${start.field_ms} ms; `
      + `all ${JSON.stringify(start.all)}`);

    const page = await b.newPage();
    await page.setViewportSize(VIEW);
    await page.addInitScript(instrument);
    await page.addInitScript(countWebGL);
    await page.goto(`${b.base}/index.html`);
    await page.waitForFunction(() => window.__drone?.S, null, { timeout: 120_000 });

    const measure = async (label, run, seconds) => {
      await page.evaluate(() => { window.__frameTimes.length = 0; window.__timing = true; });
      await run();
      await page.waitForTimeout(seconds * 1000);
      const s = stats(await page.evaluate(() => { window.__timing = false; return window.__frameTimes; }));
      const trace = await traceFrames(page, 4);
      const gl = await glCallsPerFrame(page);
      console.log(`trainer ${build}, controller frame, ${label}: ${s.n} frames, mean ${ms(s.mean)}, p50 ${ms(s.p50)}, ` +
        `p95 ${ms(s.p95)}, max ${ms(s.max)}; Layout events inside frame scripts ${trace.layoutsInFrameScripts} ` +
        `of ${trace.layouts} in ${trace.frameScripts} frames; WebGL calls per frame ${gl.perFrame.toFixed(1)}, ` +
        `of them vertex layout ${gl.layoutPerFrame.toFixed(1)}; thread CPU per animation-frame callback ` +
        `(traced): ${cpuText(trace.cpuByFunction)}`);
    };
    let letGo;
    await measure('free practice, flying', async () => { letGo = await flyForward(page); }, 8);
    await letGo();
    await measure('demonstration of the full test', () => startDemo(page), 15);
  } finally {
    await b.close();
  }
}

for (const build of benchBuilds()) await bench(build);
