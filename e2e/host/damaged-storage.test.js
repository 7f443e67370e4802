// A power cut that left the web engine's local-storage database damaged: the engine
// would delete it at its next write, and the practice log, the settings and the
// flight time with it, without a word. The program keeps what can still be read,
// keeps the damaged file aside and says so in Korean; a whole database is left
// as it is and nothing is said. A repair a power cut broke off is finished at the
// next start, and so is a notice a power cut kept off the screen.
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
  // Some file systems keep a file's length through a power cut but not its bytes.
  ['left as zeros', (file) => fs.writeFileSync(file, Buffer.alloc(fs.statSync(file).size)), { kept: null, told: true }],
  ['whole', () => {}, { kept: 'first', told: false }],
];

const DATABASE = 'drone_localhost_0.localstorage';
const isAside = (name) => /^drone_localhost_0\.localstorage\.damaged-\d{8}-\d{6}$/.test(name);

// The program's starts on one scratch home. Each is kept with how it went, so that
// a failing one can be told apart from what an earlier start left behind.
function startsOn(scratch) {
  const runs = [];
  const why = () => runs.map(([mark, run]) => `${mark} start ${howItWent(run)}`).join('\n');
  const run = async (mark, onStart) => {
    const done = await runProgram({ env: scratch.env, start: bridgePage({ mark }), expectErrors: [INLINE_REFUSED], onStart });
    runs.push([mark, done]);
    return done;
  };
  // What the page saw, and whether the learner was told of a repair meanwhile.
  const start = async (mark, onStart) => {
    const notice = watchWindow(NOTICE_TITLE);
    try {
      const done = await run(mark, onStart);
      assert.equal(done.code, 0, why());
      return { seen: done.messages[0] ?? assert.fail(`the page said nothing\n${why()}`), told: notice.stop() };
    } finally {
      notice.stop();
    }
  };
  return { run, start, why };
}

// A first start stores a mark; its database is then damaged.
async function damagedStorage(scratch, starts, damage) {
  const storage = path.join(scratch.env.XDG_DATA_HOME, 'kr.harben.drone/localstorage');
  await starts.start('first');
  const database = path.join(storage, DATABASE);
  foldLog(database);
  damage(database);
  return storage;
}

for (const [what, damage, { kept, told }] of cases) {
  test(`a local-storage database ${what}: what can be read is kept and the learner is told`, { timeout: 120_000 }, async () => {
    const scratch = scratchHome();
    const starts = startsOn(scratch);
    try {
      const storage = await damagedStorage(scratch, starts, damage);
      const second = await starts.start('second');
      assert.equal(second.seen.stored, kept, starts.why());
      assert.equal(second.told, told);
      assert.equal(fs.readdirSync(storage).filter(isAside).length, told ? 1 : 0, fs.readdirSync(storage).join(' '));
      // What the page stores from now on outlasts the program again, and the
      // learner is told only once.
      const third = await starts.start('third');
      assert.equal(third.seen.stored, 'second', starts.why());
      assert.equal(third.told, false);
    } finally {
      scratch.remove();
    }
  });
}

// Ends the program as a power cut would once its repair is done, the salvage in the
// damaged database's place, before its window could say so.
const cutOnceRepaired = (storage) => (child) => {
  const watcher = fs.watch(storage, () => {
    const names = fs.readdirSync(storage);
    if (child.exitCode !== null || !names.some(isAside) || names.includes(`${DATABASE}.rebuilt`)) return;
    watcher.close();
    process.kill(-child.pid, 'SIGKILL');
  });
  child.on('exit', () => watcher.close());
};

// After the cut the storage may be whole, or damaged again: the page had written
// to it when the second power cut came. A damaged one is repaired before a repair
// waiting to be told of is told, or the engine would delete it.
const AFTER_CUT = [
  ['its storage whole', () => {}],
  ['its storage damaged again', (database) => {
    foldLog(database);
    garblePage(2)(database);
  }],
];

for (const [what, damageAgain] of AFTER_CUT) {
  test(`a power cut between a repair and its notice, ${what}: the next start tells the learner, once`, { timeout: 150_000 }, async () => {
    const scratch = scratchHome();
    const starts = startsOn(scratch);
    try {
      const storage = await damagedStorage(scratch, starts, garblePage(2));
      const cut = await starts.run('cut', cutOnceRepaired(storage));
      assert.equal(cut.signal, 'SIGKILL', starts.why());
      damageAgain(path.join(storage, DATABASE));
      const next = await starts.start('next');
      assert.deepEqual([next.seen.stored, next.told], ['first', true], starts.why());
      const later = await starts.start('later');
      assert.deepEqual([later.seen.stored, later.told], ['next', false], starts.why());
    } finally {
      scratch.remove();
    }
  });
}
