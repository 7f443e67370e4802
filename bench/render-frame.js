// Renderer benchmarks on the bare page in headless Chromium (SwiftShader) at
// 480 x 270 (the CPU's side of a frame hardly depends on its size; SwiftShader's
// does): the module's CPU time per frame (goal: under 2 ms for the full
// scene), WebGL draw calls per frame (goal: under 60) and frames per second.
// The full scene is the pilot's view with the airframe in the air and the whole
// trail of 240 marks laid out ahead of the stand. SwiftShader is a software
// rasteriser, so the renderer runs its software quality there (half-size scene,
// no multisampling); the CPU time and draw calls are those of any GPU. Beside
// them: all WebGL calls per frame (goal: at most 500, no vertex layout calls in a
// steady frame) and the layouts run inside the module's frame (goal: none). Each
// build of benchBuilds() runs in turn, the one before the latest change first.
import fs from 'node:fs';
import { openBrowser } from '../e2e/lib/browser.js';
import { benchBuilds, countWebGL, cpuText, glCallsPerFrame, ms, stats, traceFrames } from './frame-probe.js';

if (!fs.existsSync(new URL('../build/web/simcore.js', import.meta.url))) {
  console.log('bench-render: skipped (module not built)');
  process.exit(0);
}

// Runs before the module loads: every animation-frame callback is the module's
// frame on the bare page, so timing them gives the module's CPU time; the WebGL2
// draw entry points are wrapped to count calls. Both wrappers are in place only
// while counting, so that the traced frames pay nothing for them.
function instrument() {
  const probe = { frames: [], draws: 0, drawsAtFrame: [], counting: false };
  window.__render = probe;
  const proto = WebGL2RenderingContext.prototype;
  const originals = {};
  for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
    originals[name] = proto[name];
  }
  probe.count = (on) => {
    probe.counting = on;
    for (const [name, original] of Object.entries(originals)) {
      proto[name] = !on ? original : function (...args) {
        probe.draws++;
        return original.apply(this, args);
      };
    }
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => (!probe.counting ? raf(cb) : raf((now) => {
    const draws = probe.draws;
    const t0 = performance.now();
    cb(now);
    if (!probe.counting) return;
    probe.frames.push({ ms: performance.now() - t0, at: now });
    probe.drawsAtFrame.push(probe.draws - draws);
  }));
}

async function bench({ label: build, web }) {
  const b = await openBrowser({ web });
  try {
    const page = await b.newPage();
    await page.setViewportSize({ width: 480, height: 270 });
    await page.addInitScript(instrument);
    await page.addInitScript(countWebGL);
    await page.goto(`${b.base}/test/bare.html`);
    await page.waitForFunction(() => window.bareLog?.states.length > 0 || window.bareLog?.failed, null, { timeout: 120_000 });
    const failed = await page.evaluate(() => window.bareLog.failed);
    if (failed) throw new Error(`module did not start: ${failed}`);

    // Lays the trail: one frame per mark, each about 0.6 m (more than the 0.4 m
    // between marks) further along a loop over the field, then leaves the airframe hovering in view.
    await page.evaluate(() => new Promise((done) => {
      let i = 0;
      const step = () => {
        const a = (i / 240) * 2 * Math.PI;
        window.cmd(`pos:${(15 * Math.sin(a)).toFixed(2)},3,${(-40 + 30 * Math.cos(a)).toFixed(2)}`);
        if (++i <= 245) requestAnimationFrame(step);
        else done();
      };
      requestAnimationFrame(step);
    }));

    const measure = async (label, seconds) => {
      await page.evaluate(() => {
        const p = window.__render;
        p.frames.length = 0;
        p.drawsAtFrame.length = 0;
        p.count(true);
      });
      await page.waitForTimeout(seconds * 1000);
      const { frames, drawsAtFrame } = await page.evaluate(() => {
        window.__render.count(false);
        return window.__render;
      });
      const cpu = stats(frames.map((f) => f.ms));
      const draws = stats(drawsAtFrame);
      const span = (frames[frames.length - 1].at - frames[0].at) / 1000;
      const fps = (frames.length - 1) / span;
      const gl = await glCallsPerFrame(page);
      const trace = await traceFrames(page, 4);
      console.log(`render ${build}, ${label}: ${cpu.n} frames, ${fps.toFixed(1)} fps at 480x270; ` +
        `module CPU per frame mean ${ms(cpu.mean)}, p50 ${ms(cpu.p50)}, p95 ${ms(cpu.p95)}; ` +
        `draw calls per frame mean ${draws.mean.toFixed(1)}, max ${draws.max}; ` +
        `WebGL calls per frame ${gl.perFrame.toFixed(1)}, of them vertex layout ${gl.layoutPerFrame.toFixed(1)} ` +
        `(most: ${gl.top}); Layout events inside frame scripts ${trace.layoutsInFrameScripts} ` +
        `of ${trace.layouts} in ${trace.frameScripts} frames; thread CPU per animation-frame callback ` +
        `(traced): ${cpuText(trace.cpuByFunction)}`);
    };
    await measure('pilot view, full scene', 8);
    await page.evaluate(() => window.cmd('cam:chase'));
    await page.waitForTimeout(1000);
    await measure('chase view', 5);
  } finally {
    await b.close();
  }
}

for (const build of benchBuilds()) await bench(build);
