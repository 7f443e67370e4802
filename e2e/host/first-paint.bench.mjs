// Time from starting the desktop program to its window's first drawing (in the
// page's background colour) and to the trainer page's first painted frame, and how
// much of the latter the page itself takes after its navigation began: medians of
// fresh starts.
import { runProgram, scratchHome } from './program.js';

const RUNS = 5;
const runs = [];
for (let i = 0; i < RUNS; i++) {
  const scratch = scratchHome();
  const started = performance.now();
  let window;
  try {
    await runProgram({
      env: scratch.env, script: '/test/host/paint.js',
      onWindow: () => { window ??= performance.now() - started; },
      onMessage: (m) => {
        if (m?.paint !== undefined && runs.length === i) runs.push({ window, total: performance.now() - started, page: m.paint });
      },
    });
  } finally {
    scratch.remove();
  }
}
if (!runs.length) {
  console.log('start to first paint: no paint seen');
  process.exit(1);
}
const median = (key) => [...runs].sort((a, b) => a[key] - b[key])[Math.floor(runs.length / 2)][key];
console.log(`start to window drawn: ${median('window').toFixed(0)} ms; start to first paint: ${median('total').toFixed(0)} ms, `
  + `of which the page ${median('page').toFixed(0)} ms (medians of ${runs.length} starts, fresh profile each; `
  + `all ${runs.map((r) => r.total.toFixed(0)).join(', ')} ms)`);
