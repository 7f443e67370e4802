// The simulation module's size and start-up time on the bare page at 1280 x 720:
// the .wasm against its 1 MB goal, and from navigation to the module's
// droneReady, to its first published state (goal under 300 ms) and to the first
// complete frame of the field, each the median of five fresh loads. Prints one
// JSON line per build of benchBuilds(), the one before the latest change first.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from '../e2e/lib/browser.js';
import { benchBuilds } from './frame-probe.js';
import { startTimes } from './start-times.js';

const repo = fileURLToPath(new URL('..', import.meta.url));
const size = (web, f) => fs.statSync(path.resolve(repo, web, f)).size;

for (const { label, web } of benchBuilds()) {
  const b = await openBrowser({ web });
  let times;
  try {
    times = await startTimes(b, '/test/bare.html');
  } finally {
    await b.close();
  }
  const wasm = size(web, 'simcore_bg.wasm');
  console.log(JSON.stringify({
    bench: 'module',
    build: label,
    wasm_bytes: wasm,
    wasm_gz_bytes: size(web, 'simcore_bg.wasm.gz'),
    loader_bytes: size(web, 'simcore.js'),
    wasm_goal_met: wasm < 1024 * 1024,
    ...times,
    first_state_goal_met: times.first_state_ms < 300,
  }));
}
