// The module's numbers against V8's own JSON.stringify over a large random sample:
// the page parses the module's texts and writes its records with JSON.stringify,
// so the two must agree digit for digit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';

const tool = process.env.JSON_NUMBER_TOOL;
const COUNT = 500_000;

// A quarter each: any bit pattern, single-precision values widened as the module's
// are, metre-sized measurements, and short decimals.
function sample() {
  const bytes = randomBytes(COUNT * 8);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const out = new Float64Array(COUNT);
  for (let i = 0; i < COUNT; i++) {
    const r = view.getFloat64(i * 8);
    const u = view.getUint32(i * 8) / 2 ** 32;
    switch (i % 4) {
      case 0: out[i] = r; break;
      case 1: out[i] = view.getFloat32(i * 8); break;
      case 2: out[i] = Math.fround((u - 0.5) * 10 ** (i % 7)); break;
      default: out[i] = Math.round((u - 0.5) * 1e6) / 10 ** (i % 9);
    }
  }
  return out;
}

test('numbers are written as JSON.stringify writes them', { skip: !tool && 'JSON_NUMBER_TOOL not set' }, () => {
  const values = sample();
  const bits = new BigUint64Array(values.buffer);
  const input = Array.from(bits, (b) => b.toString(16).padStart(16, '0')).join('\n') + '\n';
  const run = spawnSync(tool, { input, maxBuffer: 64 * 1024 * 1024, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const lines = run.stdout.split('\n');
  const wrong = [];
  for (let i = 0; i < COUNT; i++) {
    const expected = JSON.stringify(values[i]);
    if (lines[i] !== expected) wrong.push(`${input.slice(i * 17, i * 17 + 16)}: ${lines[i]} instead of ${expected}`);
  }
  assert.deepEqual(wrong.slice(0, 10), [], `${wrong.length} of ${COUNT} differ`);
});
