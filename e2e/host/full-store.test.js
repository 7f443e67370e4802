// The page's storage refusing a run's practice-log entry inside the desktop
// program, as the web engine does once the page is over its storage quota: the
// learner is told the entry was not kept, and the run's record file is still
// written through the host. A disk that fills up while the program runs does not
// come to the page this way: the engine takes the entry and fails to write it
// later, without a word to the page (a disk full at the start is told as a data
// folder that cannot take files is, see data-folder.test.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { runProgram, scratchHome } from './program.js';
import { LOG_FAILED } from '../../web/records.js';

const needed = ['simcore.js', 'pilot.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

test('a page storage over its quota: the log entry is told as not kept, the record file is written', { skip: SKIP, timeout: 300_000 }, async () => {
  const scratch = scratchHome();
  try {
    const run = await runProgram({
      env: scratch.env, start: '/index.html?fullstore', script: '/test/host/item-crash.js,/test/host/finished-run.js', timeoutMs: 280_000,
    });
    assert.equal(run.code, 0, run.stderr);
    const { saved, notes } = run.messages.find((m) => m?.saved) ?? {};
    assert.ok(saved?.ok, JSON.stringify(run.messages));
    assert.equal(JSON.parse(fs.readFileSync(saved.ok, 'utf8')).result.fail, '공중에서 시동이 꺼짐');
    assert.ok(saved.ok.startsWith(path.join(scratch.records, path.sep)), saved.ok);
    assert.deepEqual(notes.filter(([, text]) => text === LOG_FAILED), [['fail', LOG_FAILED]]);
  } finally {
    scratch.remove();
  }
});
