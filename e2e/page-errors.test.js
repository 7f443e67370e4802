// The browser tests fail when a page reports an error they did not expect: the
// tests of e2e/lib/watched-page.test.js, run as the suite runs a test file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const child = fileURLToPath(new URL('./lib/watched-page.test.js', import.meta.url));

// Each test's name and TAP block.
function results(tap) {
  return tap.split(/^(?=(?:not )?ok \d+ - )/m).slice(1).map((block) => ({
    name: block.match(/^(?:not )?ok \d+ - (.*)$/m)[1],
    passed: block.startsWith('ok'),
    block,
  }));
}

test('a page error fails the test during which it came, unless the test expects it', { timeout: 120_000 }, async () => {
  // A test run of its own: the runner's note that it runs under another would make
  // it answer in the runner's own protocol instead of TAP.
  const { NODE_TEST_CONTEXT, ...env } = process.env;
  const tap = await new Promise((resolve) => {
    execFile(process.execPath, ['--test', '--test-reporter=tap', child], { env }, (_error, stdout) => resolve(stdout));
  });
  const seen = results(tap);
  assert.ok(seen.some((r) => r.name.startsWith('fails:')) && seen.some((r) => r.name.startsWith('passes:')), tap);
  for (const r of seen) {
    assert.equal(r.passed, r.name.startsWith('passes:'), r.block);
    if (!r.passed) assert.match(r.block, /the page reported an error the test did not expect:\n.*on purpose/, r.block);
  }
});
