// A page error inside the desktop program fails the run that saw it, unless the
// test names it as one it provokes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runProgram, scratchHome } from './program.js';

const cases = [
  ['an uncaught exception fails the run', 'thrown', [], /did not expect:\n.*thrown on purpose/],
  ['a console error fails the run', 'logged', [], /did not expect:\n.*logged on purpose/],
  ['a console error the test expects does not', 'logged', [/logged on purpose/], null],
  ['a page without errors does not', 'none', [], null],
];

for (const [name, how, expectErrors, failure] of cases) {
  test(name, async () => {
    const scratch = scratchHome();
    try {
      const run = runProgram({ env: scratch.env, start: `/test/host/errors.html?${how}`, expectErrors });
      if (failure) await assert.rejects(run, failure);
      else assert.equal((await run).code, 0);
    } finally {
      scratch.remove();
    }
  });
}
