// A power cut that left the web engine's local-storage database damaged: the engine
// would delete it at its next write, and the practice log, the settings and the
// flight time with it, without a word. The program keeps what can still be read,
// keeps the damaged file aside and says so in Korean; a whole database is left
// as it is and nothing is said. A repair a power cut broke off is finished at the
// next start.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { bridgePage, howItWent, INLINE_REFUSED, runProgram, scratchHome, watchWindow } from './program.js';

const NOTICE_TITLE = '연습 기록 복구';

// Overwrites one 4 KiB page of the database with random bytes.
const garblePage = (n) => (file) => {
  const fd = fs.openSync(file, 'r+');
  fs.writeSync(fd, crypto.randomBytes(4096), 0, 4096, 4096 * n);
  fs.closeSync(fd);
};

// The engine's first database holds one item in three pages: the file's header and
// schema, the table, and the table's key index. The engine does not always fold its
// write-ahead log back in as it ends, and a page the log holds anew hides the damage
// done to the file: the log is folded in first, so the damage falls where meant.
const foldLog = (file) => execFileSync('sqlite3', [file, 'PRAGMA wal_checkpoint(TRUNCATE);']);

// A power cut in the middle of a repair, after the damaged database was moved
// aside and before its salvage, already whole on the disk, took its place.
const repairBrokenOff = (file) => {
  fs.copyFileSync(file, `${file}.rebuilt`);
  execFileSync('sqlite3', [`${file}.rebuilt`, 'PRAGMA journal_mode=DELETE;']);
  fs.renameSync(file, `${file}.damaged-20260101-120000`);
};

const cases = [
  ['its key index garbled', garblePage(2), { kept: 'first', told: true }],
  ['left half repaired by a power cut', repairBrokenOff, { kept: 'first', told: true }],
  ['cut short', (file) => fs.truncateSync(file, 6000), { kept: null, told: true }],
  ['whole', () => {}, { kept: 'first', told: false }],
];

for (const [what, damage, { kept, told }] of cases) {
  test(`a local-storage database ${what}: what can be read is kept and the learner is told`, { timeout: 120_000 }, async () => {
    const scratch = scratchHome();
    const storage = path.join(scratch.env.XDG_DATA_HOME, 'kr.harben.drone/localstorage');
    // Every start so far, so that a failing one can be told from what an earlier
    // start left behind.
    const starts = [];
    const why = () => starts.map(([mark, run]) => `${mark} start ${howItWent(run)}`).join('\n');
    const start = async (mark, onStart) => {
      const run = await runProgram({ env: scratch.env, start: bridgePage({ mark }), expectErrors: [INLINE_REFUSED], onStart });
      starts.push([mark, run]);
      assert.equal(run.code, 0, why());
      return run.messages[0] ?? assert.fail(`the page said nothing\n${why()}`);
    };
    try {
      await start('first');
      const database = path.join(storage, 'drone_localhost_0.localstorage');
      foldLog(database);
      damage(database);
      let notice;
      const second = await start('second', () => { notice = watchWindow(NOTICE_TITLE); });
      const noticed = notice.stop();
      assert.equal(second.stored, kept, why());
      assert.equal(noticed, told);
      const aside = fs.readdirSync(storage).filter((f) => /^drone_localhost_0\.localstorage\.damaged-\d{8}-\d{6}$/.test(f));
      assert.equal(aside.length, told ? 1 : 0, fs.readdirSync(storage).join(' '));
      // What the page stores from now on outlasts the program again.
      assert.equal((await start('third')).stored, 'second', why());
    } finally {
      scratch.remove();
    }
  });
}
