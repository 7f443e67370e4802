import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  bookRows, goalPercent, passText, esc, csvText, csvName, logCsvRows, bookCsvRows, goalHours, BOOK_NOTE,
} from '../book.js';
import { parseFly, parseLog, runLine, shortTime, learnerNames, NONAME } from '../records.js';

const entry = (who, kind, pass, over = {}) => ({ who, kind, pass, fail: null, sec: 60, at: '2026-03-07T05:05:09.000Z', items: [], ...over });

test('book rows: flight-time names, then log-only names, largest time first', () => {
  const fly = parseFly('{"kim":100,"lee":3600,"park":100}');
  const log = [
    entry('choi', '항목 연습', true),
    entry('kim', '실기 시험', true),
    { ...entry('', '실기 시험', false), who: undefined },
    entry('kim', '항목 연습', false),
  ];
  const rows = bookRows(fly, log);
  assert.deepEqual(rows.map((r) => [r.name, r.sec, r.n, r.pass, r.exams]), [
    ['lee', 3600, 0, 0, 0], ['kim', 100, 2, 1, 1], ['park', 100, 0, 0, 0], ['choi', 0, 1, 1, 0], [NONAME, 0, 1, 0, 1],
  ]);
  assert.equal(rows[1].last, log[1]);
  assert.equal(rows[0].last, null);
  assert.equal(passText(rows[1]), '1회 (시험 1회)');
  assert.equal(passText(rows[3]), '1회');
  assert.deepEqual(bookRows({}, []), []);
});

test('goal share and goal setting', () => {
  assert.equal(goalPercent(36000, 20), 50);
  assert.equal(goalPercent(90000, 20), 100);
  assert.deepEqual(['20', '10', '6', 'x', ''].map(goalHours), [20, 10, 6, 20, 20]);
});

test('CSV fields, text and file name', () => {
  assert.deepEqual([undefined, null, '', 0, 12, 'a"b', '김,하늘'].map(esc), ['', '', '""', '"0"', '"12"', '"a""b"', '"김,하늘"']);
  assert.equal(csvText([['a', 1], [], ['b']]), '\uFEFF"a","1"\r\n\r\n"b"');
  // 08:30 on 7 March in Korea is still 6 March in UTC.
  assert.equal(csvName('드론-모의비행-기록부', new Date('2026-03-06T23:30:00Z')), '드론-모의비행-기록부-2026-03-06.csv');
});

test('a text a spreadsheet would run as a formula is exported as text', () => {
  const cases = [
    ['=HYPERLINK("http://x","y")', '"\'=HYPERLINK(""http://x"",""y"")"'],
    ['+82-10', '"\'+82-10"'], ['-1+2', '"\'-1+2"'], ['@SUM(A1)', '"\'@SUM(A1)"'],
    ['\t=1', '"\'\t=1"'], ['\r=1', '"\'\r=1"'],
    ['김=1', '"김=1"'], ['홍-길동', '"홍-길동"'],
  ];
  for (const [text, field] of cases) assert.equal(esc(text), field, text);
  const rows = bookCsvRows(bookRows(parseFly('{"=1+2":60}'), [entry('@kim', '항목 연습', true)]), 20);
  assert.equal(csvText(rows).split('\r\n')[1].split(',')[0], '"\'=1+2"');
  assert.equal(esc(logCsvRows([entry('-x', '항목 연습', true)])[1][1]), '"\'-x"');
});

test('log export rows', () => {
  const log = [entry('kim', '실기 시험', false, {
    fail: '시험장 밖으로 나감', sec: 95,
    items: [['이륙 비행', 'S', ''], ['공중 정지비행 (호버링)', '-', '높이 벗어남 / 자리 벗어남']],
  })];
  const rows = logCsvRows(log);
  assert.deepEqual(rows[0], ['날짜', '연습생', '종류', '비행 시간(초)', '결과', '실격', '항목별 결과', '이유']);
  assert.deepEqual(rows[1].slice(1), ['kim', '실기 시험', 95, '불합격', '시험장 밖으로 나감',
    '이륙 비행 S / 공중 정지비행 (호버링) -', '공중 정지비행 (호버링): 높이 벗어남 / 자리 벗어남']);
  assert.equal(logCsvRows([entry(undefined, '항목 연습', true)])[1][5], '');
});

test('book export rows', () => {
  const rows = bookRows(parseFly('{"a\\"b":3570,"full":72000,"near":71640}'), []);
  const csv = bookCsvRows(rows, 20);
  assert.equal(csv[0][3], '목표(20시간) 채움');
  assert.deepEqual(csv.slice(1, 4).map((r) => r.slice(0, 4)), [
    ['full', '20시간 0분', 1200, '채움'],
    ['near', '19시간 54분', 1194, '100%'],
    ['a"b', '0시간 59분', 60, '5%'],
  ]);
  assert.deepEqual(csv.slice(1, 4).map((r) => r[6]), ['', '', ''], 'no last practice without a scored run');
  assert.deepEqual(csv.slice(-2), [[], [BOOK_NOTE]]);
  assert.deepEqual(bookCsvRows([], 6).length, 3);
});

test('junk log entries fall back per entry in the log block, the book and both exports', () => {
  const good = entry('kim', '실기 시험', true, { items: [['이륙 비행', 'S', '']] });
  // [stored entry, its recent-runs line, its log export row from the second column on]
  const cases = [
    [{}, '  · — · ', [NONAME, '', undefined, '불합격', '', '', '']],
    [{ items: [null, 5, 'ab', {}] }, '  · — · ', [NONAME, '', undefined, '불합격', '', '', '']],
    [{ items: 'ab' }, '  · — · ', [NONAME, '', undefined, '불합격', '', '', '']],
    [{ items: [[null, {}, 3], ['이륙 비행']] }, '  · — ·  -, 이륙 -', [NONAME, '', undefined, '불합격', '', ' - / 이륙 비행 -', '']],
    [{ at: 1e300, who: 5 }, '  · — · ', [NONAME, '', undefined, '불합격', '', '', '']],
    [{ at: {}, kind: {}, fail: {}, sec: 'x', pass: 'yes' }, '  · — · ', [NONAME, '', undefined, '불합격', '', '', '']],
    [{ ...good, fail: '시험장 밖으로 나감', pass: false }, null, ['kim', '실기 시험', 60, '불합격', '시험장 밖으로 나감', '이륙 비행 S', '']],
  ];
  const log = parseLog(JSON.stringify([null, 5, 'x', [], good, ...cases.map(([e]) => e)]));
  assert.equal(log.length, cases.length + 1, 'only entries that are no records at all are dropped');
  const exported = logCsvRows(log);
  cases.forEach(([stored, line, row], i) => {
    const shown = runLine(log[i + 1]);
    if (line !== null) assert.equal(shown.text, line, JSON.stringify(stored));
    assert.deepEqual(exported[i + 2].slice(1), row, JSON.stringify(stored));
  });
  assert.equal(runLine(log[0]).mark, '✓ 합격 수준');
  assert.equal(exported[2][0], '', 'a time that does not read exports empty');
  const rows = bookRows(parseFly('{"kim":"x","lee":7}'), log);
  assert.deepEqual(rows.map((r) => [r.name, r.sec, r.n, r.pass]), [['lee', 7, 0, 0], ['kim', 0, 2, 1], [NONAME, 0, 6, 0]]);
  assert.equal(shortTime(rows[2].last.at), '—');
  assert.equal(csvText(bookCsvRows(rows, 20)).split('\r\n').length, 6);
  assert.deepEqual(learnerNames({}, log), ['kim']);
});
