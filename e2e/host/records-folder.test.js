// The menu's records-folder button when the folder cannot be shown: the learner is
// told in Korean where the records are, and the program goes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { runProgram, scratchHome } from './program.js';

const needed = ['simcore.js', 'main.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

// A file manager that notes the folder it was started on.
const fileManager = (bin) => {
  fs.writeFileSync(path.join(bin, 'xdg-open'), '#!/bin/sh\necho "$1" > "$0.ran"\n', { mode: 0o755 });
  return path.join(bin, 'xdg-open.ran');
};

const cases = [
  // A PATH with nothing on it: no xdg-open, no file manager.
  ['without a file manager', () => {}],
  // The records folder moved away, or onto a drive since pulled out, with a link
  // left in its place: no folder to show, and none made in its stead.
  ['with the records folder a link to a folder no longer there', (scratch, bin) => {
    fs.mkdirSync(path.dirname(scratch.records), { recursive: true });
    fs.symlinkSync(path.join(scratch.home, 'moved/drone'), scratch.records);
    return fileManager(bin);
  }],
];

for (const [what, prepare] of cases) {
  test(`${what} the records-folder button says in Korean where the records are`, { skip: SKIP, timeout: 120_000 }, async () => {
    const scratch = scratchHome();
    const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-bin-'));
    try {
      const started = prepare(scratch, bin);
      const run = await runProgram({ env: { ...scratch.env, PATH: bin }, script: '/test/host/open-folder.js' });
      assert.equal(run.code, 0, run.stderr);
      const { shown = [] } = run.messages.find((m) => m?.shown) ?? {};
      // The weak-graphics note of a computer drawing in software may come too.
      const told = shown.filter(([, text]) => !text.includes('그래픽'));
      assert.equal(told.length, 1, JSON.stringify(shown));
      assert.match(told[0][1], new RegExp(`^기록 폴더를 열지 못했어요: ${scratch.records} — .* \\(os error 2\\)$`));
      if (started) {
        assert.equal(fs.existsSync(started), false, 'the file manager was started on nothing');
        assert.equal(fs.existsSync(path.join(scratch.home, 'moved')), false);
      } else {
        assert.ok(fs.statSync(scratch.records).isDirectory());
      }
    } finally {
      scratch.remove();
      fs.rmSync(bin, { recursive: true, force: true });
    }
  });
}
