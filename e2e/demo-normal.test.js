import { test } from 'node:test';
import { DEMO_TEST, flyItem } from './lib/demo.js';

test('the demonstration pilot flies "정상접근 및 착륙 (자세 모드)" to S', DEMO_TEST, async () => {
  await flyItem('normal');
});
