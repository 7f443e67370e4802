// The menu's records-folder button on desktops that cannot show the folder: the
// learner is told in Korean where the records are, and the program goes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { runProgram, scratchHome } from './program.js';

const needed = ['simcore.js', 'main.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

test('without a file manager the records-folder button says in Korean where the records are', { skip: SKIP, timeout: 120_000 }, async () => {
  const scratch = scratchHome();
  // A PATH with nothing on it: no xdg-open, no file manager.
  const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-bin-'));
  try {
    const run = await runProgram({ env: { ...scratch.env, PATH: bin }, script: '/test/host/open-folder.js' });
    assert.equal(run.code, 0, run.stderr);
    const { shown = [] } = run.messages.find((m) => m?.shown) ?? {};
    // The weak-graphics note of a computer drawing in software may come too.
    const told = shown.filter(([, text]) => !text.includes('그래픽'));
    assert.equal(told.length, 1, JSON.stringify(shown));
    assert.match(told[0][1], new RegExp(`^기록 폴더를 열지 못했어요: ${scratch.records} — .* \\(os error 2\\)$`));
    assert.ok(fs.statSync(scratch.records).isDirectory());
  } finally {
    scratch.remove();
    fs.rmSync(bin, { recursive: true, force: true });
  }
});
