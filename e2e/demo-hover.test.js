import { test } from 'node:test';
import { DEMO_TEST, flyItem } from './lib/demo.js';

test('the demonstration pilot flies "공중 정지비행 (호버링)" to S', DEMO_TEST, async () => {
  await flyItem('hover', 'side=1');
});
