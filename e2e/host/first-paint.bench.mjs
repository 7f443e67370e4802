// Time from starting the desktop program to the trainer page's first painted frame.
import { runProgram, scratchHome } from './program.js';

const times = [];
for (let i = 0; i < 3; i++) {
  const scratch = scratchHome();
  const started = performance.now();
  let painted = null;
  try {
    await runProgram({
      env: scratch.env, script: '/test/host/paint.js',
      onMessage: (m) => { if (m === 'paint' && painted === null) painted = performance.now() - started; },
    });
  } finally {
    scratch.remove();
  }
  if (painted !== null) times.push(painted);
}
if (!times.length) {
  console.log('start to first paint: no paint seen');
  process.exit(1);
}
console.log(`start to first paint: ${Math.min(...times).toFixed(0)} ms (best of ${times.length}, fresh profile)`);
