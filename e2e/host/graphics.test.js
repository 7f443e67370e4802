// The graphics inside the desktop program. The web engine answers "Apple GPU" for
// every renderer, so the program names the real one; under the virtual display
// that is the software renderer, which the learner is told is weak. And the web
// engine's WebGL2 takes the renderer's programs: the whole field is drawn. Without
// a GL driver the web engine cannot run at all, so the program says which one is
// missing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { answerDialog, endLeftOver, errorDialog, runProgram, scratchHome } from './program.js';

test('the help line names the software renderer, tier soft, with the weak-graphics notice', { timeout: 120_000 }, async () => {
  const scratch = scratchHome();
  try {
    const run = await runProgram({ env: scratch.env, script: '/test/host/gpu.js' });
    assert.equal(run.code, 0, run.stderr);
    const seen = run.messages.find((m) => m?.gpuLine !== undefined);
    assert.ok(seen, JSON.stringify(run.messages));
    assert.match(seen.gpuLine, /^이 컴퓨터: (llvmpipe|softpipe)\b.* · 3D 가속 없음 — 화면이 매우 느릴 수 있어요$/);
    assert.match(seen.note?.text ?? '', /^이 컴퓨터 그래픽\((llvmpipe|softpipe)\b.*\)이 약해 화면이 느릴 수 있어요 — ⌨ 조작 → 최소·권장 사양$/);
    assert.equal(seen.note.kind, 'minus');
    assert.equal(seen.bridge, 'function');
  } finally {
    scratch.remove();
  }
});

test('the module draws the whole field in the web engine', { timeout: 120_000 }, async () => {
  const scratch = scratchHome();
  try {
    const run = await runProgram({ env: scratch.env, script: '/test/host/field.js' });
    assert.equal(run.code, 0, run.stderr);
    const seen = run.messages.find((m) => m?.fieldDrawn !== undefined);
    assert.equal(seen?.fieldDrawn, true, run.stderr);
  } finally {
    scratch.remove();
  }
});

// Mesa without its drivers (libgl1-mesa-dri not installed), and no EGL driver at all.
const MISSING_DRIVERS = [
  ['the Mesa drivers', 'LIBGL_DRIVERS_PATH'],
  ['every EGL vendor', '__EGL_VENDOR_LIBRARY_DIRS'],
];

for (const [what, variable] of MISSING_DRIVERS) {
  test(`without ${what} the program says the graphics driver is missing, then ends with 101`, { timeout: 120_000 }, async () => {
    const scratch = scratchHome();
    const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-no-driver-'));
    let child;
    let running;
    try {
      running = runProgram({ env: { ...scratch.env, [variable]: empty }, onStart: (c) => { child = c; } });
      const dialog = await errorDialog();
      assert.ok(dialog, 'no dialog titled "Error" appeared');
      answerDialog(dialog);
      const run = await running;
      assert.equal(run.code, 101, run.stderr);
      assert.match(run.stderr, /setting up the application failed: no EGL display$/m);
    } finally {
      await endLeftOver(child, running);
      fs.rmSync(empty, { recursive: true, force: true });
      scratch.remove();
    }
  });
}
