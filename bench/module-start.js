// The simulation module's size and start-up time: the .wasm against its 1 MB
// goal, and the time from navigation to the first published state in headless
// Chromium (goal under 300 ms; median of several fresh loads of the bare page).
// Prints one JSON line.
import fs from 'node:fs';
import { openBrowser } from '../e2e/lib/browser.js';

const LOADS = 7;
const size = (f) => fs.statSync(new URL(`../build/web/${f}`, import.meta.url)).size;

const b = await openBrowser();
const firstState = [];
const phases = { init_called: [], init_resolved: [], ready: [] };
try {
  for (let i = 0; i < LOADS; i++) {
    const page = await b.newPage('/test/bare.html');
    await page.waitForFunction(() => bareLog.firstStateAt !== null || bareLog.failed !== null);
    const log = await page.evaluate(() => bareLog);
    if (log.failed) throw new Error(`module failed to start: ${log.failed}`);
    firstState.push(log.firstStateAt);
    phases.init_called.push(log.initAt);
    phases.init_resolved.push(log.startedAt);
    phases.ready.push(log.readyAt);
    await page.close();
  }
} finally {
  await b.close();
}
const median = (xs) => [...xs].sort((a, c) => a - c)[Math.floor(xs.length / 2)];
const wasm = size('simcore_bg.wasm');
console.log(JSON.stringify({
  bench: 'module',
  wasm_bytes: wasm,
  wasm_gz_bytes: size('simcore_bg.wasm.gz'),
  loader_bytes: size('simcore.js'),
  wasm_goal_met: wasm < 1024 * 1024,
  first_state_ms: Math.round(median(firstState)),
  first_state_ms_all: firstState.map(Math.round),
  first_state_goal_met: median(firstState) < 300,
  // Where the time goes, medians in ms since navigation: loader imported and
  // tables fetched, module compiled and started, first frame (the scene built).
  phases_ms: Object.fromEntries(Object.entries(phases).map(([k, xs]) => [k, Math.round(median(xs))])),
}));
