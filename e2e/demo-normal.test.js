import { test } from 'node:test';
import { flyItem } from './lib/demo.js';

test('the demonstration pilot flies "정상접근 및 착륙 (자세 모드)" to S', { timeout: 300_000 }, async () => {
  await flyItem('normal');
});
