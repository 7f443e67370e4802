// The trainer page's rotor sound and speech inside the desktop program, under a
// virtual display with no audio device and no speech engine: waking, switching and
// speaking must leave the page flying, also where WebKitGTK offers no audio or
// speech interface at all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { runProgram, scratchHome } from './program.js';

const needed = ['simcore.js', 'sound.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

const cases = [
  ['as the web engine is', '/index.html'],
  ['with audio and speech taken away', '/index.html?without'],
];

for (const [name, start] of cases) {
  test(`sound and speech do not break the page ${name}`, { skip: SKIP, timeout: 200_000 }, async (t) => {
    const scratch = scratchHome();
    try {
      const run = await runProgram({ env: scratch.env, start, script: '/test/host/sound.js', timeoutMs: 180_000 });
      assert.equal(run.code, 0, run.stderr);
      const [seen] = run.messages;
      t.diagnostic(`the page saw ${JSON.stringify(seen.offers)}`);
      assert.deepEqual(seen.errors, [], JSON.stringify(seen));
      assert.deepEqual(seen.labels, ['🔊', '🔇', '🔊'], JSON.stringify(seen));
      assert.match(seen.gpuLine, /^이 컴퓨터: .+ · /);
      if (start.includes('without')) assert.deepEqual(seen.offers, { audio: false, speech: false });
    } finally {
      scratch.remove();
    }
  });
}
