// What the frame benchmarks share: the builds they set side by side, the flights
// they watch, a count of the WebGL calls a page makes, and a trace of the layouts
// that run inside a frame's script.
import fs from 'node:fs';

// Today's page, and beside it the build that BENCH_BEFORE_WEB names (see
// bench/before.mk), when there is one.
export function benchBuilds() {
  const builds = [];
  const before = process.env.BENCH_BEFORE_WEB;
  if (before && fs.existsSync(`${before}/simcore.js`)) builds.push({ label: 'before', web: before });
  builds.push({ label: before ? 'after' : 'today', web: 'build/web' });
  return builds;
}

// Free practice on the trainer page, armed, climbed for 1.5 s and flying forward
// from then on; answers the function that lets go of the stick.
export async function flyForward(page) {
  await page.evaluate(() => window.__drone.start('free'));
  await page.keyboard.press('Enter');
  await page.keyboard.down('KeyW');
  await page.waitForTimeout(1500);
  await page.keyboard.up('KeyW');
  await page.keyboard.down('ArrowUp');
  return () => page.keyboard.up('ArrowUp');
}

// A demonstration of the full test, flown by the page's own pilot.
export const startDemo = (page) => page.evaluate(() => window.__drone.start('demo'));

// Vertex layout calls: a steady frame of a renderer that keeps its layouts in
// vertex array objects makes none.
const LAYOUT_CALLS = new Set(['enableVertexAttribArray', 'disableVertexAttribArray', 'vertexAttribPointer',
  'vertexAttribIPointer', 'vertexAttribDivisor']);

// Runs in the page before its scripts: while counting is on, every WebGL2 method
// counts its calls. For the benchmarks only; the pages themselves never wrap the
// context, and the wrappers are in place only while counting, so that they cost
// the timed frames nothing.
export function countWebGL() {
  const gl = { calls: 0, byName: {} };
  window.__gl = gl;
  const proto = WebGL2RenderingContext.prototype;
  const originals = {};
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value === 'function' && name !== 'constructor') originals[name] = d.value;
  }
  gl.count = (on) => {
    for (const [name, original] of Object.entries(originals)) {
      proto[name] = !on ? original : function (...args) {
        gl.calls++;
        gl.byName[name] = (gl.byName[name] ?? 0) + 1;
        return original.apply(this, args);
      };
    }
  };
}

// The page's WebGL calls per frame over `frames` animation frames: total, vertex
// layout calls, and the busiest methods.
export async function glCallsPerFrame(page, frames = 30) {
  const { calls, byName } = await page.evaluate((n) => new Promise((done) => {
    const start = { calls: window.__gl.calls, byName: { ...window.__gl.byName } };
    let left = n;
    const step = () => {
      if (--left > 0) return requestAnimationFrame(step);
      window.__gl.count(false);
      const byName = {};
      for (const [k, v] of Object.entries(window.__gl.byName)) {
        const d = v - (start.byName[k] ?? 0);
        if (d) byName[k] = d;
      }
      done({ calls: window.__gl.calls - start.calls, byName });
    };
    // Counted from one frame's start to another's, so whole frames.
    window.__gl.count(true);
    requestAnimationFrame(() => {
      start.calls = window.__gl.calls;
      start.byName = { ...window.__gl.byName };
      requestAnimationFrame(step);
    });
  }), frames);
  const per = (v) => v / frames;
  const layout = Object.entries(byName).filter(([k]) => LAYOUT_CALLS.has(k)).reduce((a, [, v]) => a + v, 0);
  const top = Object.entries(byName).sort((a, b) => b[1] - a[1]).slice(0, 6)
    .map(([k, v]) => `${k} ${per(v).toFixed(1)}`).join(', ');
  return { perFrame: per(calls), layoutPerFrame: per(layout), top };
}

// Traces the page for `seconds`: the animation-frame scripts, their thread CPU
// time by the function each ran (robust against a busy machine, unlike the wall
// time), and the Layout events that ran inside one (forced by a script reading
// geometry after the page's DOM changed), against all Layout events.
export async function traceFrames(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline', transferMode: 'ReportEvents' });
  await page.waitForTimeout(seconds * 1000);
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  await complete;
  await cdp.detach();

  // Spans of the named events per thread, from complete events or begin/end pairs.
  const spans = (name) => {
    const out = [];
    const open = new Map();
    for (const e of events) {
      if (e.name !== name) continue;
      const key = `${e.pid}:${e.tid}`;
      if (e.ph === 'X') out.push({ key, from: e.ts, to: e.ts + (e.dur ?? 0), cpu: e.tdur, data: e.args?.data });
      else if (e.ph === 'B') open.set(key, e.ts);
      else if (e.ph === 'E' && open.has(key)) {
        out.push({ key, from: open.get(key), to: e.ts });
        open.delete(key);
      }
    }
    return out;
  };
  const within = (outer, inner) => outer.key === inner.key && outer.from <= inner.from && inner.to <= outer.to;
  const frames = spans('FireAnimationFrame');
  const calls = spans('FunctionCall');
  const layouts = spans('Layout');
  const cpuByFunction = {};
  for (const f of frames) {
    if (f.cpu === undefined) continue;
    const name = calls.find((c) => within(f, c))?.data?.functionName || '(anonymous)';
    (cpuByFunction[name] ??= []).push(f.cpu / 1000);
  }
  const inside = layouts.filter((l) => frames.some((f) => within(f, l)));
  return { frameScripts: frames.length, layouts: layouts.length, layoutsInFrameScripts: inside.length, cpuByFunction };
}

// "name: p50 x ms, mean y ms (n)" for each function's thread CPU times.
export const cpuText = (byFunction) => Object.entries(byFunction)
  .map(([name, xs]) => { const s = stats(xs); return `${name} p50 ${ms(s.p50)}, mean ${ms(s.mean)} (${s.n})`; })
  .join('; ');

export const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { n: s.length, mean: s.reduce((a, b) => a + b, 0) / s.length, p50: at(0.5), p95: at(0.95), max: s[s.length - 1] };
};
export const ms = (v) => `${v.toFixed(3)} ms`;
