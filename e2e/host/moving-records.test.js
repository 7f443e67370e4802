// The records folder changed under the open program, as learners and flight
// schools do: run after run in one window, each record lands in the folder the
// desktop names at that moment, or the learner is told in Korean why it could not,
// and the practice log keeps every run. A drive that fills up or turns read-only is
// stood in for by a small memory file system, which only root may mount.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { endLeftOver, mainWindow, runProgram, scratchHome } from './program.js';
import { SAVE_FAILED } from '../../web/session.js';

const needed = ['simcore.js', 'pilot.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

const mount = (...args) => execFileSync('mount', args);
// Whether this test may mount file systems (as root, where the machine allows it).
const mayMount = () => {
  if (process.getuid?.() !== 0) return false;
  const probe = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-mount-'));
  try {
    mount('-t', 'tmpfs', '-o', 'size=4k', 'tmpfs', probe);
    execFileSync('umount', [probe]);
    return true;
  } catch {
    return false;
  } finally {
    fs.rmdirSync(probe);
  }
};

// Fills the file system of `folder` to the last byte.
const fill = (folder) => {
  try {
    fs.writeFileSync(path.join(folder, 'filler'), Buffer.alloc(1 << 20));
  } catch (e) {
    if (e.code !== 'ENOSPC') throw e;
  }
};

// What a record file said to be saved holds, as it lies on the disk.
const recordMode = (file) => (file && fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')).mode : null);
// The temporary files of saves left in the records folder.
const temporaries = (records) => (fs.existsSync(records) && fs.statSync(records).isDirectory()
  ? fs.readdirSync(records, { recursive: true }).filter((name) => name.endsWith('.tmp')) : []);

// Each step changes the folders, then a run is flown; it expects the record under
// the records folder of that moment, or the learner told the failure `told`.
const STEPS = [
  { what: 'as the program found it' },
  { what: 'deleted', change: (s) => fs.rmSync(s.records, { recursive: true }) },
  { what: 'moved to the trash', change: (s) => fs.renameSync(s.records, path.join(s.home, 'trashed')) },
  {
    what: 'replaced by a file',
    change: (s) => {
      fs.rmSync(s.records, { recursive: true });
      fs.writeFileSync(s.records, 'x');
    },
    told: /^저장할 곳이 없어요$/,
  },
  {
    what: 'a link to a folder no longer there',
    change: (s) => {
      fs.rmSync(s.records);
      fs.symlinkSync(path.join(s.home, 'gone/drone'), s.records);
    },
    told: /^저장할 폴더를 찾을 수 없어요 — No such file or directory \(os error 2\)$/,
  },
  {
    what: 'in a Documents folder the desktop moved',
    change: (s) => {
      fs.rmSync(s.records);
      fs.renameSync(path.join(s.home, 'Documents'), path.join(s.home, '내 문서'));
      fs.mkdirSync(s.env.XDG_CONFIG_HOME, { recursive: true });
      fs.writeFileSync(path.join(s.env.XDG_CONFIG_HOME, 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/내 문서"\n');
      s.records = path.join(s.home, '내 문서/HarbenSim/drone');
    },
  },
  {
    what: 'on a drive that is full',
    mounts: true,
    change: (s) => {
      fs.rmSync(s.records, { recursive: true });
      fs.mkdirSync(s.records);
      mount('-t', 'tmpfs', '-o', 'size=64k', 'tmpfs', s.records);
      s.mounted = s.records;
      fill(s.records);
    },
    told: /^저장 공간이 부족해요 — No space left on device \(os error 28\)$/,
  },
  { what: 'on that drive once room is made', mounts: true, change: (s) => fs.rmSync(path.join(s.records, 'filler')) },
  {
    what: 'on that drive turned read-only',
    mounts: true,
    change: (s) => mount('-o', 'remount,ro', s.records),
    told: /^읽기 전용이라 쓸 수 없어요 — Read-only file system \(os error 30\)$/,
  },
];

test('the records folder changed while the program is open: each record is kept or the learner told why', { skip: SKIP, timeout: 600_000 }, async () => {
  const scratch = scratchHome();
  const canMount = mayMount();
  const steps = STEPS.filter((step) => !step.mounts || canMount);
  const seen = [];
  let unchanged = null;
  let child;
  let running;
  try {
    running = runProgram({
      env: scratch.env, script: '/test/host/item-crash.js,/test/host/folder-runs.js', timeoutMs: 580_000,
      onStart: (c) => { child = c; },
      onMessage: (m) => {
        if (!m?.saved) return;
        seen.push({ ...m, records: scratch.records, mode: recordMode(m.saved.ok), left: temporaries(scratch.records) });
        const next = steps[seen.length];
        execFileSync('xdotool', ['windowfocus', '--sync', mainWindow()]);
        try {
          next?.change(scratch);
        } catch (e) {
          unchanged = e;
        }
        execFileSync('xdotool', ['key', next && !unchanged ? 'F9' : 'F10']);
      },
    });
    const run = await running;
    assert.equal(run.code, 0, run.stderr);
    assert.equal(unchanged, null);
    assert.equal(seen.length, steps.length, JSON.stringify(seen));
    steps.forEach(({ what, told }, i) => {
      const { saved, notes, logged, records, mode, left } = seen[i];
      const failures = notes.filter(([, text]) => text.startsWith(SAVE_FAILED)).map(([, text]) => text.slice(SAVE_FAILED.length));
      assert.equal(logged, i + 1, `${what}: the practice log keeps the run`);
      assert.deepEqual(left, [], what);
      if (told) {
        assert.match(saved.err ?? '', told, what);
        assert.deepEqual(failures, [saved.err], what);
      } else {
        assert.ok(saved.ok?.startsWith(path.join(records, path.sep)), `${what}: ${JSON.stringify(saved)}`);
        assert.equal(mode, 'item', `${what}: the record file is where it was said to be`);
        assert.deepEqual(failures, [], what);
      }
    });
  } finally {
    await endLeftOver(child, running);
    if (scratch.mounted) execFileSync('umount', [scratch.mounted]);
    scratch.remove();
  }
});
