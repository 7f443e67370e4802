import { test } from 'node:test';
import { DEMO_TEST, flyItem } from './lib/demo.js';

test('the demonstration pilot flies "삼각비행" to S', DEMO_TEST, async () => {
  await flyItem('triangle', 'side=-1');
});
