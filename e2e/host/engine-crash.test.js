// The web engine's process dying under the trainer in the middle of a run (a crash
// in the engine, a graphics driver reset), on a computer without GL acceleration:
// the window brings the trainer back, tells the learner why the run under way is
// gone, and what was saved before is still there.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { runProgram, scratchHome } from './program.js';

const needed = ['simcore.js', 'pilot.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

// The program's web process: a child of the program itself.
function webProcessOf(pid) {
  const rows = execFileSync('ps', ['-o', 'pid=,comm=', '--ppid', String(pid)], { encoding: 'utf8' })
    .trim().split('\n').map((l) => l.trim().split(/\s+/));
  return Number(rows.find(([, name]) => name.startsWith('WebKitWebProce'))?.[0]);
}

const NOTICE_TITLE = '"화면 엔진 다시 시작"';
const dialogShown = () => execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' }).includes(NOTICE_TITLE);

test('a web process that dies mid-run brings the trainer back with a notice; saved records stay', { skip: SKIP, timeout: 300_000 }, async () => {
  const scratch = scratchHome();
  try {
    let noticed = false;
    const run = await runProgram({
      env: { ...scratch.env, LIBGL_ALWAYS_SOFTWARE: '1', WEBKIT_DISABLE_COMPOSITING_MODE: '1' },
      script: '/test/host/item-crash.js,/test/host/finished-run.js',
      timeoutMs: 280_000,
      onMessage: async (m, child) => {
        if (!m?.saved) return;
        process.kill(webProcessOf(child.pid), 'SIGKILL');
        for (let i = 0; i < 100 && !noticed; i++) {
          await sleep(200);
          noticed = dialogShown();
        }
      },
    });
    assert.equal(run.code, 0, run.stderr);
    assert.ok(noticed, 'no notice of the restart');
    const { log } = run.messages.find((m) => m?.log) ?? {};
    assert.deepEqual(log?.map((e) => e.fail), ['공중에서 시동이 꺼짐'], JSON.stringify(run.messages));
    const day = fs.readdirSync(scratch.records);
    assert.equal(day.length, 1);
    const files = fs.readdirSync(path.join(scratch.records, day[0]));
    assert.equal(files.length, 1);
    assert.equal(JSON.parse(fs.readFileSync(path.join(scratch.records, day[0], files[0]), 'utf8')).result.fail, '공중에서 시동이 꺼짐');
  } finally {
    scratch.remove();
  }
});
