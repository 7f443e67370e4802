// Renderer benchmarks on the bare page in headless Chromium (SwiftShader) at
// 1280 x 720: the module's CPU time per frame (goal: under 2 ms for the full
// scene), WebGL draw calls per frame (goal: under 60) and frames per second.
// The full scene is the pilot's view with the airframe in the air and the whole
// trail of 240 marks laid out ahead of the stand. SwiftShader is a software
// rasteriser, so the renderer runs its software quality there (half-size scene,
// no multisampling); the CPU time and draw calls are those of any GPU.
import fs from 'node:fs';
import { openBrowser } from '../e2e/lib/browser.js';

if (!fs.existsSync(new URL('../build/web/simcore.js', import.meta.url))) {
  console.log('bench-render: skipped (module not built)');
  process.exit(0);
}

// Runs before the module loads: every animation-frame callback is the module's
// frame on the bare page, so timing them gives the module's CPU time; the WebGL2
// draw entry points are wrapped to count calls.
function instrument() {
  const probe = { frames: [], draws: 0, drawsAtFrame: [], counting: false };
  window.__render = probe;
  const proto = WebGL2RenderingContext.prototype;
  for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
    const original = proto[name];
    proto[name] = function (...args) {
      probe.draws++;
      return original.apply(this, args);
    };
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((now) => {
    const draws = probe.draws;
    const t0 = performance.now();
    cb(now);
    if (!probe.counting) return;
    probe.frames.push({ ms: performance.now() - t0, at: now });
    probe.drawsAtFrame.push(probe.draws - draws);
  });
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { n: s.length, mean: s.reduce((a, b) => a + b, 0) / s.length, p50: at(0.5), p95: at(0.95), max: s[s.length - 1] };
};
const ms = (v) => `${v.toFixed(3)} ms`;

const b = await openBrowser();
try {
  const page = await b.newPage();
  await page.addInitScript(instrument);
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
      p.counting = true;
    });
    await page.waitForTimeout(seconds * 1000);
    const { frames, drawsAtFrame } = await page.evaluate(() => {
      window.__render.counting = false;
      return window.__render;
    });
    const cpu = stats(frames.map((f) => f.ms));
    const draws = stats(drawsAtFrame);
    const span = (frames[frames.length - 1].at - frames[0].at) / 1000;
    const fps = (frames.length - 1) / span;
    console.log(`render, ${label}: ${cpu.n} frames, ${fps.toFixed(1)} fps at 1280x720; ` +
      `module CPU per frame mean ${ms(cpu.mean)}, p50 ${ms(cpu.p50)}, p95 ${ms(cpu.p95)}; ` +
      `draw calls per frame mean ${draws.mean.toFixed(1)}, max ${draws.max}`);
  };
  await measure('pilot view, full scene', 8);
  await page.evaluate(() => window.cmd('cam:chase'));
  await page.waitForTimeout(1000);
  await measure('chase view', 5);
} finally {
  await b.close();
}
