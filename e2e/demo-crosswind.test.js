import { test } from 'node:test';
import { flyItem } from './lib/demo.js';

test('the demonstration pilot flies "측풍접근 및 착륙" to S', { timeout: 300_000 }, async () => {
  await flyItem('crosswind', 'side=1');
});
