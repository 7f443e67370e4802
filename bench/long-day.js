// A flight school's day in one page: hundreds of runs of every kind, their result
// sheets replayed, the menu, the book and the help opened and closed, the window
// resized and the learner changed. Every few rounds the page's garbage is collected
// and its heap, nodes, listeners, layout objects, module memory and pending timers
// and frame callbacks and how far its module's heap reaches are sampled, with the
// page's script time per frame; what still grows after the warm-up is printed.
// ROUNDS= sets the number of rounds (six runs each), EVERY= the rounds between samples;
// TOUCH=1 opens the touch layout.
import { openBrowser } from '../e2e/lib/browser.js';
import { openTrainer, disqualifyOverA, waitState } from '../e2e/page-lib.js';

const ROUNDS = Number(process.env.ROUNDS ?? 40);
const EVERY = Number(process.env.EVERY ?? 5);
const SIZES = [{ width: 640, height: 360 }, { width: 800, height: 450 }];

// Runs in the page before its scripts: counts the timers and frame callbacks still
// to come, and keeps the module's memory to be measured.
function countPending() {
  const timers = new Set();
  const frames = new Set();
  const { setTimeout: st, clearTimeout: ct, requestAnimationFrame: raf, cancelAnimationFrame: caf } = window;
  window.setTimeout = (fn, ms, ...a) => {
    const id = st.call(window, (...x) => { timers.delete(id); if (typeof fn === 'function') fn(...x); }, ms, ...a);
    timers.add(id);
    return id;
  };
  window.clearTimeout = (id) => { timers.delete(id); ct.call(window, id); };
  window.requestAnimationFrame = (fn) => {
    const id = raf.call(window, (t) => { frames.delete(id); fn(t); });
    frames.add(id);
    return id;
  };
  window.cancelAnimationFrame = (id) => { frames.delete(id); caf.call(window, id); };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...a) => {
    const made = await instantiate.apply(WebAssembly, a);
    const instance = made.instance ?? made;
    window.__wasm = instance.exports;
    return made;
  };
  // A fresh block of 4 MiB comes from the top of the module's heap: where it lies
  // tells how far the heap's used part reaches.
  const heapTop = () => {
    const { malloc, free } = window.__wasm;
    const at = malloc(4 << 20);
    free(at);
    return at;
  };
  window.__pending = () => ({
    timers: timers.size, frames: frames.size, wasm: window.__wasm.memory.buffer.byteLength, top: heapTop(),
  });
}

const b = await openBrowser({ hasTouch: process.env.TOUCH === '1' });
const page = await openTrainer(b, '', SIZES[0], countPending);
const cdp = await page.context().newCDPSession(page);
await cdp.send('Performance.enable');

const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));

// The page's script time per display frame over a second of free practice.
async function scriptPerFrame() {
  const before = await metrics();
  const frames = await page.evaluate(() => new Promise((done) => {
    let n = 0;
    const t0 = performance.now();
    const tick = (now) => (now - t0 < 1000 ? (n++, requestAnimationFrame(tick)) : done(n));
    requestAnimationFrame(tick);
  }));
  const after = await metrics();
  return Math.round(((after.ScriptDuration - before.ScriptDuration) * 1e4) / Math.max(1, frames)) / 10;
}

async function sample(round) {
  const scriptMs = await scriptPerFrame();
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const m = await metrics();
  const p = await page.evaluate(() => window.__pending());
  const s = {
    round,
    heapMB: Math.round(m.JSHeapUsedSize / 1e4) / 100,
    nodes: m.Nodes,
    listeners: m.JSEventListeners,
    documents: m.Documents,
    layout: m.LayoutObjects,
    wasmMB: p.wasm / 2 ** 20,
    wasmTopMB: Math.round((p.top / 2 ** 20) * 1000) / 1000,
    timers: p.timers,
    frames: p.frames,
    scriptMs,
    track: await page.evaluate(() => window.__drone.run.track.length),
    inDoc: await page.evaluate(() => document.getElementsByTagName('*').length),
  };
  console.log(JSON.stringify(s));
  return s;
}

const click = (sel) => page.click(sel);
const endAtA = () => disqualifyOverA(page);

// The same item again from its sheet, then only the items with a U.
async function round(i) {
  await page.evaluate(() => window.__drone.start('item', ['straight']));
  await endAtA();
  await page.locator('#res-scrub').fill('300');
  await click('#res-again');
  await endAtA();
  await click('#res-wrong');
  await endAtA();
  await click('#res-menu');
  await click('#book-btn');
  await click('#book .close');
  await click('#menu-btn');
  // The touch layout has no keys to explain.
  if (await page.isVisible('#help-btn')) {
    await click('#help-btn');
    await click('#help .close');
  }
  // A full test ended in its first item, a demonstration cut short, free practice.
  await page.evaluate(() => window.__drone.start('exam'));
  await waitState(page, 's.landed && Math.abs(s.z + 15) < 0.3');
  await page.waitForFunction(() => !window.__drone.exam.waitStart, null, { timeout: 30_000 });
  await page.evaluate(() => window.droneCmds.push('arm:1'));
  await page.evaluate(() => window.__drone.start('demo', ['hover']));
  await page.waitForFunction(() => !window.__drone.exam.waitStart, null, { timeout: 30_000 });
  await page.evaluate(() => window.__drone.start('free'));
  await page.setViewportSize(SIZES[(i + 1) % SIZES.length]);
  await page.evaluate((n) => {
    const el = document.getElementById('learner');
    el.value = `연습생${n % 3}`;
    el.dispatchEvent(new Event('change'));
  }, i);
}

const samples = [await sample(0)];
for (let i = 1; i <= ROUNDS; i++) {
  await round(i);
  if (i % EVERY === 0) samples.push(await sample(i));
}
await b.close();

// Growth per round between the sample after the warm-up and the last.
const warm = samples[Math.min(2, samples.length - 2)];
const last = samples[samples.length - 1];
const per = Object.fromEntries(Object.keys(last).filter((k) => k !== 'round')
  .map((k) => [k, Math.round(((last[k] - warm[k]) / (last.round - warm.round)) * 1000) / 1000]));
console.log(JSON.stringify({ bench: 'long-day', rounds: ROUNDS, runs: ROUNDS * 6, growthPerRound: per }));
