// Where the controller's frame spends its time: a V8 CPU profile of the trainer
// page at 1600 x 900 in free practice, flying, and in a demonstration of the full
// test, with the self and the inclusive time per frame of each function called
// under `frame`, and the source lines busiest in it. Not a measurement against a
// goal (bench/page-frame.js is), but the map of what to cut.
//   node bench/frame-profile.js [seconds per flight, default 30]
// A thread that the machine takes off its core for a while comes back with one
// long sample, which would pile the wait onto whatever ran before it: each sample
// counts for at most two sampling intervals, so the figures follow the thread's
// own time even on a busy machine (and a starved sampler makes them low, not high).
import { openBrowser } from '../e2e/lib/browser.js';
import { SKIP } from '../e2e/page-lib.js';
import { flyForward, startDemo } from './frame-probe.js';

if (SKIP) {
  console.log(`profile-page: skipped (${SKIP})`);
  process.exit(0);
}

const SECONDS = Number(process.argv[2] ?? 30);
const INTERVAL_US = 50;
const TOP = 25;

// Counts the calls of the animation-frame callback named `frame`.
function countFrames() {
  window.__frames = 0;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf(cb.name !== 'frame' ? cb : (now) => {
    window.__frames++;
    cb(now);
  });
}

const isFrame = (node) => node.callFrame.functionName === 'frame' && node.callFrame.url.endsWith('/main.js');
const where = ({ functionName, url, lineNumber }) => `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;

// Per function under `frame`: self and inclusive µs; per source line: self µs.
function underFrame(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const chainOf = (id) => {
    const chain = [];
    for (let at = id; at !== undefined; at = parent.get(at)) chain.push(byId.get(at));
    return chain;
  };
  const self = {};
  const inclusive = {};
  const add = (map, key, us) => { map[key] = (map[key] ?? 0) + us; };
  let total = 0;
  let scripts = 0; // the part of it spent in the page's own functions
  profile.samples.forEach((id, i) => {
    const chain = chainOf(id);
    const top = chain.findIndex(isFrame);
    if (top < 0) return;
    const us = Math.min(profile.timeDeltas[i + 1] ?? 0, 2 * INTERVAL_US);
    total += us;
    if (chain[0].callFrame.url) scripts += us;
    add(self, where(chain[0].callFrame), us);
    for (const name of new Set(chain.slice(0, top + 1).map((n) => where(n.callFrame)))) add(inclusive, name, us);
  });
  // Line ticks carry no time: their share of the ticks is spread over the time of
  // the page's own functions. The browser's own have no lines; they stand in `self`.
  const ticks = {};
  for (const n of profile.nodes) {
    if (!n.positionTicks || !n.callFrame.url || !chainOf(n.id).some(isFrame)) continue;
    const at = `${n.callFrame.url.split('/').pop()}:`;
    for (const t of n.positionTicks) add(ticks, `${at}${t.line} in ${n.callFrame.functionName || '(anonymous)'}`, t.ticks);
  }
  const allTicks = Object.values(ticks).reduce((a, b) => a + b, 0) || 1;
  const lines = Object.fromEntries(Object.entries(ticks).map(([k, v]) => [k, (v / allTicks) * scripts]));
  return { total, self, inclusive, lines };
}

const table = (map, frames) => Object.entries(map).sort((a, b) => b[1] - a[1]).slice(0, TOP)
  .map(([name, us]) => `  ${(us / frames).toFixed(1).padStart(7)} µs  ${name}`).join('\n');

async function profileFlight(page, cdp, label) {
  const before = await page.evaluate(() => window.__frames);
  await cdp.send('Profiler.start');
  await page.waitForTimeout(SECONDS * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const frames = (await page.evaluate(() => window.__frames)) - before;
  const p = underFrame(profile);
  console.log(`trainer, controller frame, ${label}: ${frames} frames, ${(p.total / frames).toFixed(1)} µs per frame in it`);
  console.log(` self, µs per frame:\n${table(p.self, frames)}`);
  console.log(` inclusive, µs per frame:\n${table(p.inclusive, frames)}`);
  console.log(` busiest lines, µs per frame:\n${table(p.lines, frames)}`);
}

const b = await openBrowser();
try {
  const page = await b.newPage();
  await page.setViewportSize({ width: 1600, height: 900 });
  await page.addInitScript(countFrames);
  await page.goto(`${b.base}/index.html`);
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: 120_000 });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: INTERVAL_US });
  const letGo = await flyForward(page);
  await profileFlight(page, cdp, 'free practice, flying');
  await letGo();
  await startDemo(page);
  await profileFlight(page, cdp, 'demonstration of the full test');
} finally {
  await b.close();
}
