// The CSV exports of the real trainer page, as the desktop program saves them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { comesTrue, runProgram, scratchHome } from './program.js';

test('the log and book exports land as files named by the page', async () => {
  const scratch = scratchHome();
  try {
    const out = path.join(scratch.home, 'out');
    fs.mkdirSync(out);
    const utcDay = () => new Date().toISOString().slice(0, 10);
    const before = utcDay();
    // The engine gives a download its name once it is whole.
    const bothLanded = () => fs.readdirSync(out).filter((f) => f.endsWith('.csv')).length === 2;
    const run = await runProgram({
      env: { ...scratch.env, DRONE_TEST_DOWNLOADS: out, TZ: 'Asia/Seoul' },
      script: '/test/host/exports.js',
      onMessage: async (m, child) => {
        if (m !== 'exported') return;
        await comesTrue(bothLanded);
        child.kill('SIGTERM');
      },
    });
    assert.equal(run.code, 0, run.stderr);
    // The file names carry the UTC date, whatever the computer's zone.
    const day = [before, utcDay()].find((d) => fs.existsSync(path.join(out, `드론-모의비행-기록부-${d}.csv`)));
    assert.deepEqual(fs.readdirSync(out).sort(), [`드론-모의비행-기록부-${day}.csv`, `드론-모의비행-채점기록-${day}.csv`]);
    const log = fs.readFileSync(path.join(out, `드론-모의비행-채점기록-${day}.csv`), 'utf8');
    assert.match(log, /^\uFEFF"날짜",.*\r\n"2026\. 3\. 7\. 오후 2:05:09","김하늘","항목 연습","42","합격 수준","","이륙 비행 S",""$/);
    const book = fs.readFileSync(path.join(out, `드론-모의비행-기록부-${day}.csv`), 'utf8');
    assert.match(book, /\r\n"김하늘","1시간 0분","60","5%","1","1","2026\. 3\. 7\. 오후 2:05:09"\r\n/);
  } finally {
    scratch.remove();
  }
});

const FAILURE_TITLE = '"파일 저장 실패"';
const failureShown = () => execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' }).includes(FAILURE_TITLE);
// Exports once, then ends the program as the desktop session does once `shown()`
// has come true or a minute has passed; answers the run and whether it came.
async function exportThenEnd(env, shown) {
  let came = false;
  const run = await runProgram({
    env,
    script: '/test/host/export-once.js',
    timeoutMs: 180_000,
    onMessage: async (m, child) => {
      if (!m?.exported) return;
      came = await comesTrue(shown);
      child.kill('SIGTERM');
    },
  });
  return { run, came };
}
const logCsv = () => `드론-모의비행-채점기록-${new Date().toISOString().slice(0, 10)}.csv`;
const unlock = (file) => {
  try { execFileSync('chattr', ['-i', file], { stdio: 'ignore' }); } catch { /* never locked */ }
};

// The page never learns how a download went: only the program can tell the learner.
// Each case prepares the place the file goes and gives what must be left there
// afterwards (a folder as null).
test('an export that cannot be written is reported, never left looking saved', { timeout: 600_000 }, async () => {
  const cases = [
    // The chosen folder went away with its USB stick.
    ['a vanished folder', (out) => ({ downloads: path.join(out, 'gone'), left: {} })],
    // Something at the file's name that no file can replace, whoever runs the program.
    ['a folder in the file\'s place', (out) => {
      fs.mkdirSync(path.join(out, logCsv()));
      return { downloads: out, left: { [logCsv()]: null } };
    }],
    // An earlier export that cannot be written over: read-only even to an administrator.
    // A file system without such locks leaves this case out.
    ['a locked earlier export', (out) => {
      fs.writeFileSync(path.join(out, logCsv()), 'earlier');
      try {
        execFileSync('chattr', ['+i', path.join(out, logCsv())], { stdio: 'ignore' });
      } catch {
        return null;
      }
      return { downloads: out, left: { [logCsv()]: 'earlier' } };
    }],
  ];
  for (const [name, prepare] of cases) {
    const scratch = scratchHome();
    const out = path.join(scratch.home, 'out');
    try {
      fs.mkdirSync(out);
      const prepared = prepare(out);
      if (!prepared) continue;
      const { downloads, left } = prepared;
      const { run, came: told } = await exportThenEnd({ ...scratch.env, DRONE_TEST_DOWNLOADS: downloads }, failureShown);
      assert.equal(run.code, 0, run.stderr);
      assert.ok(told, `${name}: no word of the failed export`);
      const found = Object.fromEntries(fs.readdirSync(out).map((entry) => {
        const at = path.join(out, entry);
        return [entry, fs.statSync(at).isDirectory() ? null : fs.readFileSync(at, 'utf8')];
      }));
      assert.deepEqual(found, left, name);
    } finally {
      for (const entry of fs.existsSync(out) ? fs.readdirSync(out) : []) unlock(path.join(out, entry));
      scratch.remove();
    }
  }
});

// The end of the desktop session comes as SIGTERM, also while the learner has the
// save dialog of an export open: the program must still end, not wait in the dialog
// until the session kills it.
test('the program ends on SIGTERM with an export\'s save dialog open', { timeout: 300_000 }, async () => {
  const scratch = scratchHome();
  const dialogShown = () => execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' }).includes('"파일 저장"');
  try {
    const { run, came: shown } = await exportThenEnd(scratch.env, dialogShown);
    assert.ok(shown, 'the save dialog never came');
    assert.equal(run.code, 0, run.stderr);
    assert.equal(dialogShown(), false);
  } finally {
    scratch.remove();
  }
});
