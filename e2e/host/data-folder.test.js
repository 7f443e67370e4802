// The desktop program whose data folder cannot take files (here a file lies in its
// place, or in the place of the web engine's own storage folder inside it) still
// starts, but the web engine then keeps the practice log and flight time in memory
// only: the learner is told at the start and with every result. With a usable
// folder nothing is said.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { runProgram, scratchHome } from './program.js';
import { RECORDS_NOT_KEPT } from '../../web/records.js';

const needed = ['simcore.js', 'pilot.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

const cases = [
  ['a file in place of the data folder', (env) => {
    fs.mkdirSync(env.XDG_DATA_HOME, { recursive: true });
    fs.writeFileSync(path.join(env.XDG_DATA_HOME, 'kr.harben.drone'), 'not a folder');
  }, [['fail', RECORDS_NOT_KEPT], ['fail', RECORDS_NOT_KEPT]]],
  ['a file in place of the engine\'s storage folder', (env) => {
    fs.mkdirSync(path.join(env.XDG_DATA_HOME, 'kr.harben.drone'), { recursive: true });
    fs.writeFileSync(path.join(env.XDG_DATA_HOME, 'kr.harben.drone/localstorage'), 'not a folder');
  }, [['fail', RECORDS_NOT_KEPT], ['fail', RECORDS_NOT_KEPT]]],
  ['a usable data folder', () => {}, []],
];

for (const [what, prepare, told] of cases) {
  test(`the learner is told when the practice records last only until the program closes: ${what}`, { skip: SKIP, timeout: 200_000 }, async () => {
    const scratch = scratchHome();
    try {
      prepare(scratch.env);
      const run = await runProgram({
        env: scratch.env, script: '/test/host/item-crash.js,/test/host/notes.js', timeoutMs: 180_000,
      });
      assert.equal(run.code, 0, run.stderr);
      const { saved, notes } = run.messages.find((m) => m?.saved) ?? {};
      assert.ok(saved?.ok?.startsWith(path.join(scratch.records, path.sep)), JSON.stringify(run.messages));
      assert.deepEqual(notes.filter(([, text]) => text === RECORDS_NOT_KEPT), told, JSON.stringify(notes));
    } finally {
      scratch.remove();
    }
  });
}
