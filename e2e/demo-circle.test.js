import { test } from 'node:test';
import { DEMO_TEST, flyItem } from './lib/demo.js';

test('the demonstration pilot flies "원주비행 (러더턴)" to S', DEMO_TEST, async () => {
  await flyItem('circle', 'side=-1');
});
