import { test } from 'node:test';
import { flyItem } from './lib/demo.js';

test('the demonstration pilot flies "삼각비행" to S', { timeout: 300_000 }, async () => {
  await flyItem('triangle', 'side=-1');
});
