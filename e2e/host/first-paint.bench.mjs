// Time from starting the desktop program to the trainer page's first painted frame,
// and how much of it the page itself takes after its navigation began.
import { runProgram, scratchHome } from './program.js';

const runs = [];
for (let i = 0; i < 3; i++) {
  const scratch = scratchHome();
  const started = performance.now();
  try {
    await runProgram({
      env: scratch.env, script: '/test/host/paint.js',
      onMessage: (m) => {
        if (m?.paint !== undefined && runs.length === i) runs.push({ total: performance.now() - started, page: m.paint });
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
const best = runs.reduce((a, b) => (b.total < a.total ? b : a));
console.log(`start to first paint: ${best.total.toFixed(0)} ms, of which the page ${best.page.toFixed(0)} ms `
  + `(best of ${runs.length}, fresh profile)`);
