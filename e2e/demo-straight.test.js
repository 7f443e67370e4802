import { test } from 'node:test';
import { flyItem } from './lib/demo.js';

test('the demonstration pilot flies "직진 및 후진 수평비행" to S', { timeout: 300_000 }, async () => {
  await flyItem('straight');
});
