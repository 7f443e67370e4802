// The simulation module's size and start-up time on the bare page at 1280 x 720:
// the .wasm against its 1 MB goal, and from navigation to the module's
// droneReady, to its first published state (goal under 300 ms) and to the first
// complete frame of the field, each the median of five fresh loads. Prints one
// JSON line.
import fs from 'node:fs';
import { openBrowser } from '../e2e/lib/browser.js';
import { startTimes } from './start-times.js';

const size = (f) => fs.statSync(new URL(`../build/web/${f}`, import.meta.url)).size;

const b = await openBrowser();
let times;
try {
  times = await startTimes(b, '/test/bare.html');
} finally {
  await b.close();
}
const wasm = size('simcore_bg.wasm');
console.log(JSON.stringify({
  bench: 'module',
  wasm_bytes: wasm,
  wasm_gz_bytes: size('simcore_bg.wasm.gz'),
  loader_bytes: size('simcore.js'),
  wasm_goal_met: wasm < 1024 * 1024,
  ...times,
  first_state_goal_met: times.first_state_ms < 300,
}));
