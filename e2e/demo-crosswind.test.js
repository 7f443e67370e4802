import { test } from 'node:test';
import { DEMO_TEST, flyItem } from './lib/demo.js';

test('the demonstration pilot flies "측풍접근 및 착륙" to S', DEMO_TEST, async () => {
  await flyItem('crosswind', 'side=1');
});
