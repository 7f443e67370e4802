import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_TEST, flyItem } from './lib/demo.js';

test('the demonstration pilot flies "이륙 비행" to S and settles in the band', DEMO_TEST, async () => {
  const st = await flyItem('takeoff');
  // The pilot aims for the middle of the 3–5 m band.
  assert.ok(Math.abs(st.base - 4) < 0.3, `reference altitude ${st.base}`);
});
