import { test } from 'node:test';
import assert from 'node:assert/strict';
import { verdict, trackSec, flightText, subLine, itemRow, replayAt } from '../result.js';
import { engine, item } from './fixtures.js';

test('verdicts', () => {
  const fail = engine({ done: true, fail: '시험장 밖으로 나감' });
  const pass = engine({ done: true, list: [item('a', { result: 'S' })] });
  const twoU = engine({ done: true, list: [item('a', { result: 'U' }), item('b', { result: 'S' }), item('c', { result: 'U' })] });
  assert.deepEqual(verdict(fail), { badge: '실격', cls: 'bad', title: '시험장 밖으로 나감', speech: '실격입니다' });
  assert.deepEqual(verdict(pass), { badge: '합격 수준', cls: 'good', title: '모든 항목 S (만족)', speech: '모든 항목 만족입니다' });
  assert.deepEqual(verdict(twoU), { badge: '불합격', cls: 'bad', title: 'U 2개 — 하나라도 U 면 불합격', speech: '불만족 항목이 있습니다' });
});

test('flight time of a track', () => {
  assert.equal(trackSec([]), 0);
  assert.equal(trackSec([[3, 0, 0, 0, 0, 0], [122.7, 0, 0, 0, 0, 0]]), 119.7);
  assert.deepEqual([119.7, 59.4, 0, 3600.5].map(flightText), ['비행 2분 0초', '비행 0분 59초', '비행 0분 0초', '비행 60분 1초']);
  const now = new Date(2026, 2, 5, 14, 7, 9);
  assert.ok(subLine(59.4, true, now).startsWith('시범 비행 · 비행 0분 59초 · '));
  assert.ok(subLine(59.4, false, now).startsWith('비행 0분 59초 · '));
});

test('item rows of the table', () => {
  assert.deepEqual(itemRow(item('a', { result: 'S' })), { cls: 'S', result: '✓ S', why: [{ text: '기준 안에서 마침', cls: 'fine' }] });
  assert.deepEqual(itemRow(item('a', { result: 'U', why: ['x', 'y'] })),
    { cls: 'U', result: '✗ U', why: [{ text: '✗ x', cls: 'why' }, { text: '✗ y', cls: 'why' }] });
  assert.deepEqual(itemRow(item('a', { why: ['x'] })), { cls: '', result: '—', why: [{ text: '✗ x', cls: 'why' }] });
  assert.deepEqual(itemRow(item('a')), { cls: '', result: '—', why: [{ text: '하지 못함', cls: 'mut' }] });
});

test('scrub line', () => {
  const list = [item('이륙 비행')];
  assert.equal(replayAt([12.6, 0, 4.04, -15, 0, 0], 2, list), '11초 · 높이 4.0m · 이륙 비행');
  assert.equal(replayAt([2, 0, 0, -15, 0, 3], 2, list), '0초 · 높이 0.0m');
});
