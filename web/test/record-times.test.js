// The times of logged runs as the menu and the CSV export show them, in the
// computer's own time zone; what reads as no time shows as none.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shortTime, readTime } from '../records.js';
import { csvName, fullTime, logCsvRows } from '../book.js';

process.env.TZ = 'Asia/Seoul';

// 14:05:09 on 7 March 2026 in Korea.
const AT = '2026-03-07T05:05:09.012Z';

test('a stored time, as text or milliseconds, shows in local time; anything else as none', () => {
  for (const at of [AT, Date.parse(AT)]) {
    assert.match(shortTime(at), /^3\. 7\. \S+ 02:05$/, String(at));
    assert.match(fullTime(at), /^2026\. 3\. 7\. \S+ 2:05:09$/, String(at));
  }
  for (const at of [undefined, null, '', 'yesterday', {}, [AT], true]) {
    assert.equal(readTime(at), null, JSON.stringify(at));
    assert.equal(shortTime(at), '—');
    assert.equal(fullTime(at), '');
  }
});

test('the log export dates every entry', () => {
  const [, row] = logCsvRows([{ at: AT, who: 'kim', kind: '실기 시험', sec: 300, pass: true, fail: null, items: [] }]);
  assert.equal(row[0], fullTime(AT));
  assert.notEqual(row[0], '');
});

test('an export file carries the date in UTC, not the local one', () => {
  // 08:30 on 7 March in Korea is still 6 March in UTC.
  assert.equal(csvName('드론-모의비행-기록부', new Date('2026-03-06T23:30:00Z')), '드론-모의비행-기록부-2026-03-06.csv');
});
