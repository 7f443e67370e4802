import { test } from 'node:test';
import { flyItem } from './lib/demo.js';

test('the demonstration pilot flies "공중 정지비행 (호버링)" to S', { timeout: 300_000 }, async () => {
  await flyItem('hover', 'side=1');
});
