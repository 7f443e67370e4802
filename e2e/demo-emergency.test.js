import { test } from 'node:test';
import { flyItem } from './lib/demo.js';

test('the demonstration pilot flies "비상조작" to S', { timeout: 300_000 }, async () => {
  await flyItem('emergency');
});
