// The real trainer page inside the desktop program: an item practice flown from
// the keyboard leaves one record file holding exactly the text the page sent.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { runProgram, scratchHome, watchWindow } from './program.js';

const needed = ['simcore.js', 'pilot.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

function filesBelow(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const full = path.join(dir, e.name);
    return e.isDirectory() ? filesBelow(full) : [full];
  });
}

test('a scored item run is saved as one record file with the bytes the page sent', { skip: SKIP, timeout: 300_000 }, async () => {
  const scratch = scratchHome();
  try {
    const run = await runProgram({ env: scratch.env, script: '/test/host/fly.js', timeoutMs: 280_000 });
    const stuck = run.messages.find((m) => m?.stuck);
    assert.equal(stuck, undefined, JSON.stringify(stuck));
    assert.deepEqual(run.messages.find((m) => m?.folderButton !== undefined), { folderButton: true });
    const saved = run.messages.find((m) => m?.sent);
    assert.ok(saved, `no record was sent; saw ${JSON.stringify(run.messages).slice(0, 500)}`);
    assert.equal(run.code, 0, run.stderr);

    const files = filesBelow(scratch.records);
    assert.equal(files.length, 1, files.join('\n'));
    assert.equal(saved.reply.ok, files[0]);
    assert.equal(fs.readFileSync(files[0], 'utf8'), saved.sent);

    const doc = JSON.parse(saved.sent);
    assert.equal(doc.mode, 'item');
    assert.deepEqual(doc.learner, { name: '이름 없음' });
    assert.equal(doc.app.version, '0.1.2');
    assert.equal(doc.result.items.length, 1);
    assert.equal(doc.result.items[0].id, 'takeoff');
    assert.match(String(doc.result.items[0].result), /^[SU]$/);
    assert.ok(doc.track.rows.length > 10);
    const [date, time] = doc.started_local.split('T');
    assert.equal(path.relative(scratch.records, files[0]),
      path.join(date, `${time.replaceAll(':', '')}_이름없음_${doc.session.slice(0, 8)}.json`));
  } finally {
    scratch.remove();
  }
});

test('a learner name stored by a version that cut it inside an emoji still gets its records saved', { skip: SKIP, timeout: 300_000 }, async () => {
  const scratch = scratchHome();
  try {
    const run = await runProgram({ env: scratch.env, script: '/test/host/item-crash.js,/test/host/stored-learner.js', timeoutMs: 280_000 });
    assert.equal(run.code, 0, run.stderr);
    const { saved } = run.messages.find((m) => m?.saved) ?? {};
    assert.ok(saved?.ok, JSON.stringify(run.messages));
    assert.deepEqual(filesBelow(scratch.records), [saved.ok]);
    assert.match(path.basename(saved.ok), new RegExp(`^\\d{6}_${'가'.repeat(20)}_`));
    assert.equal(JSON.parse(fs.readFileSync(saved.ok, 'utf8')).learner.name, '가'.repeat(29));
  } finally {
    scratch.remove();
  }
});

// How a learner's program ends right after a run: its window's close button, or a
// signal to the program alone: SIGTERM, SIGINT and SIGHUP, as a session manager
// or a terminal that signals just the program sends them. A signal to every
// process of the program at once (a terminal's Ctrl+C, which reaches the whole
// process group; a log-out or shut-down, where systemd sends SIGTERM to every
// process of the program's scope) also ends the web engine's own processes on
// the spot: the run then fares as in a crash, its log entry kept only once its
// result sheet has shown and the engine has written the entry (the tests after
// this table).
const endsWith = (signal) => (m, child) => { if (m?.ended) child.kill(signal); };
const ENDINGS = [
  { how: 'closing the window', start: undefined, said: ['close'], end: () => {} },
  { how: 'SIGTERM to the program', start: '/index.html?term', said: [], end: endsWith('SIGTERM') },
  { how: 'SIGINT to the program', start: '/index.html?term', said: [], end: endsWith('SIGINT') },
  { how: 'SIGHUP to the program', start: '/index.html?term', said: [], end: endsWith('SIGHUP') },
];

for (const { how, start, said, end } of ENDINGS) {
  test(`${how} right after a run ends still keeps its log entry and record, once`, { skip: SKIP, timeout: 300_000 }, async () => {
    const scratch = scratchHome();
    try {
      const first = await runProgram({
        env: scratch.env, start, script: '/test/host/item-crash.js,/test/host/leave.js', timeoutMs: 180_000, onMessage: end,
      });
      assert.deepEqual(first.messages.slice(0, 1 + said.length), [{ ended: '공중에서 시동이 꺼짐', sheet: false }, ...said],
        JSON.stringify(first.messages));
      assert.equal(first.code, 0, first.stderr);
      const files = filesBelow(scratch.records);
      assert.equal(files.length, 1, files.join('\n'));
      const doc = JSON.parse(fs.readFileSync(files[0], 'utf8'));
      assert.equal(doc.result.fail, '공중에서 시동이 꺼짐');
      assert.equal(doc.app.version, '0.1.2');

      const second = await runProgram({ env: scratch.env, script: '/test/host/item-crash.js,/test/host/leave.js', timeoutMs: 120_000 });
      const { log } = second.messages.find((m) => m?.log) ?? {};
      assert.deepEqual(log?.map((e) => [e.kind, e.fail]), [['항목 연습', '공중에서 시동이 꺼짐']], JSON.stringify(second.messages));
      assert.equal(filesBelow(scratch.records).length, 1, 'the record is written once');
    } finally {
      scratch.remove();
    }
  });
}

// Every process of the program signalled at once after a run's result sheet has
// shown: SIGTERM, as systemd ends the program's scope at a log-out or shut-down,
// or SIGKILL, as it does to a scope that has not ended in time. The host has its
// record on the disk before it answers the page. The web engine, though, commits
// the page's storage some time after the page writes it (here within a second):
// an ending in that time loses the log entry, as a crash would. So the signal
// comes once the entry is in the engine's database; the entry and the record
// must then outlast the engine's processes, and the next start must take what
// their sudden end left behind for whole storage.
const PAGE_DATABASE = 'kr.harben.drone/localstorage/drone_localhost_0.localstorage';
const logInDatabase = (env) => {
  try {
    return execFileSync('sqlite3', [path.join(env.XDG_DATA_HOME, PAGE_DATABASE),
      "SELECT count(*) FROM ItemTable WHERE key = 'drone.log'"], { encoding: 'utf8' }).trim() === '1';
  } catch {
    return false; // not made yet, or busy a moment
  }
};

for (const signal of ['SIGTERM', 'SIGKILL']) {
  test(`${signal} to every process of the program after a run was logged keeps the log entry and record`, { skip: SKIP, timeout: 300_000 }, async () => {
    const scratch = scratchHome();
    const script = '/test/host/item-crash.js,/test/host/finished-run.js';
    try {
      const first = await runProgram({
        env: scratch.env, script, timeoutMs: 180_000,
        onMessage: async (m, child) => {
          if (!m?.saved) return;
          for (let i = 0; i < 300 && !logInDatabase(scratch.env); i++) await sleep(100);
          process.kill(-child.pid, signal);
        },
      });
      const { saved } = first.messages.find((m) => m?.saved) ?? {};
      assert.ok(saved?.ok, JSON.stringify(first.messages));
      assert.deepEqual(filesBelow(scratch.records), [saved.ok]);

      const repairNotice = watchWindow('연습 기록 복구');
      const second = await runProgram({ env: scratch.env, script, timeoutMs: 120_000 });
      assert.equal(repairNotice.stop(), false, 'the storage was taken for damaged');
      const { log } = second.messages.find((m) => m?.log) ?? {};
      assert.deepEqual(log?.map((e) => [e.kind, e.fail]), [['항목 연습', '공중에서 시동이 꺼짐']], JSON.stringify(second.messages));
      assert.equal(JSON.parse(fs.readFileSync(saved.ok, 'utf8')).result.fail, '공중에서 시동이 꺼짐');
    } finally {
      scratch.remove();
    }
  });
}
