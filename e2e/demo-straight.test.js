import { test } from 'node:test';
import { DEMO_TEST, flyItem } from './lib/demo.js';

test('the demonstration pilot flies "직진 및 후진 수평비행" to S', DEMO_TEST, async () => {
  await flyItem('straight');
});
