// The trainer page's rotor sound and speech inside the desktop program, under a
// virtual display with no audio device and no speech engine: waking, switching and
// speaking must leave the page flying, also where WebKitGTK offers no audio or
// speech interface at all, and where the GStreamer plugins it plays sound through
// are missing (it still offers both then, and plays nothing).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { runProgram, scratchHome } from './program.js';

const needed = ['simcore.js', 'sound.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

// GStreamer finds no plugin in an empty folder, and keeps its registry of them in a
// scratch file rather than the user's cache.
const withoutPlugins = (home) => {
  const empty = path.join(home, 'no-plugins');
  fs.mkdirSync(empty);
  return { GST_PLUGIN_SYSTEM_PATH: empty, GST_PLUGIN_PATH: empty, GST_REGISTRY: path.join(home, 'gst-registry.bin') };
};

const cases = [
  ['as the web engine is', '/index.html'],
  ['with audio and speech taken away', '/index.html?without'],
  ['without the GStreamer plugins', '/index.html', withoutPlugins],
];

for (const [name, start, moreEnv = () => ({})] of cases) {
  test(`sound and speech do not break the page ${name}`, { skip: SKIP, timeout: 200_000 }, async (t) => {
    const scratch = scratchHome();
    try {
      const env = { ...scratch.env, ...moreEnv(scratch.home) };
      const run = await runProgram({ env, start, script: '/test/host/sound.js', timeoutMs: 180_000 });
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
