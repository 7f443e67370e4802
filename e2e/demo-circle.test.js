import { test } from 'node:test';
import { flyItem } from './lib/demo.js';

test('the demonstration pilot flies "원주비행 (러더턴)" to S', { timeout: 300_000 }, async () => {
  await flyItem('circle', 'side=-1');
});
