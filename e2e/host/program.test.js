// The harness that runs the desktop program: what the program writes reaches the
// test whole, however the pipe cuts it. A page's message may be a whole practice
// log, far longer than one read of the pipe, and Korean text is three bytes a
// character in UTF-8, so a read can end inside one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { runProgram } from './program.js';

test('long Korean messages and error output reach the test whole', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-program-'));
  // Many times a pipe's capacity, so the test reads it in many pieces.
  const piece = '측풍접근 및 착륙 ';
  const count = 100_000;
  const text = piece.repeat(count);
  const binary = path.join(folder, 'program');
  fs.writeFileSync(binary, `#!${process.execPath}
const text = ${JSON.stringify(piece)}.repeat(${count});
process.stdout.write('TEST ' + JSON.stringify(text) + '\\n');
process.stderr.write(text);
`, { mode: 0o755 });
  try {
    const run = await runProgram({ env: {}, binary, timeoutMs: 60_000 });
    assert.equal(run.code, 0, run.stderr.slice(0, 300));
    assert.ok(run.messages.length === 1 && run.messages[0] === text, 'the message came through changed');
    assert.ok(run.stderr === text, 'the error output came through changed');
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
