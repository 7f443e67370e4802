import { test } from 'node:test';
import { DEMO_TEST, flyItem } from './lib/demo.js';

test('the demonstration pilot flies "비상조작" to S', DEMO_TEST, async () => {
  await flyItem('emergency');
});
