// The real trainer page inside the desktop program: an item practice flown from
// the keyboard leaves one record file holding exactly the text the page sent.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { runProgram, scratchHome } from './program.js';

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
// signal to the program alone: SIGTERM, as the end of the desktop session asks,
// and SIGINT and SIGHUP, a terminal's. A signal to its whole process group (a
// terminal's Ctrl+C, a session that ends every process of the program at once)
// also ends the web engine's own processes on the spot: the run then fares as in
// a crash, kept only once its result sheet has shown.
const endsWith = (signal) => (m, child) => { if (m?.ended) child.kill(signal); };
const ENDINGS = [
  { how: 'closing the window', start: undefined, said: ['close'], end: () => {} },
  { how: 'ending the program as the desktop session does', start: '/index.html?term', said: [], end: endsWith('SIGTERM') },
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
