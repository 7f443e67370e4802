import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  FlyTime, PracticeLog, parseFly, parseLog, logEntry, learnerNames, cleanLearner, markupName, hm, who,
  summaryLine, runLine, learnerRuns, LOG_KEY, FLY_KEY, NONAME,
} from '../records.js';
import { engine, item, memStore } from './fixtures.js';

test('hours and minutes are both floored', () => {
  assert.deepEqual([0, 599, 600, 3599, 3600, 7325.9].map(hm),
    ['0시간 0분', '0시간 9분', '0시간 10분', '0시간 59분', '1시간 0분', '2시간 2분']);
});

test('learner names: cleaned when typed, a stand-in when empty, safe in markup', () => {
  assert.equal(cleanLearner('  김하늘  '), '김하늘');
  assert.equal(cleanLearner('가'.repeat(40)), '가'.repeat(30));
  assert.equal(who({ learner: '' }), NONAME);
  assert.equal(who({ learner: '7' }), '7');
  assert.equal(markupName('<b>"kim"&co</b>'), 'b"kim"co/b');
  assert.equal(markupName('<b>"kim"&co</b>', true), 'bkimco/b');
});

test('stored flight time: object, bare number of earlier versions, or junk', () => {
  const cases = [
    [null, {}],
    ['garbage', {}],
    ['null', {}],
    ['"text"', {}],
    ['true', {}],
    ['3600', { [NONAME]: 3600 }],
    ['{"kim":12.5,"bad":"x","lee":null,"far":1e999}', { kim: 12.5 }],
  ];
  for (const [text, want] of cases) assert.deepEqual({ ...parseFly(text) }, want, text);
});

test('flight time map order: whole-number names first, ascending, then first-added', () => {
  const fly = new FlyTime(memStore({ [FLY_KEY]: '{"kim":1,"12":2}' }));
  fly.add('3', 1);
  fly.add('lee', 1);
  fly.add('012', 1);
  fly.add('__proto__', 1);
  assert.deepEqual(Object.keys(fly.map), ['3', '12', 'kim', 'lee', '012', '__proto__']);
  assert.equal(fly.sec('__proto__'), 1);
});

test('flight time is written after more than 5 s, and whenever saved', () => {
  const store = memStore({ [FLY_KEY]: '3600' });
  const fly = new FlyTime(store);
  for (let i = 0; i < 50; i++) fly.add('kim', 0.1);
  assert.equal(store.data[FLY_KEY], '3600', 'exactly 5 s is not enough');
  fly.add('kim', 0.1);
  assert.deepEqual(JSON.parse(store.data[FLY_KEY]), { [NONAME]: 3600, kim: fly.sec('kim') });
  assert.equal(fly.dirty, 0);
  fly.add(NONAME, 1);
  fly.save();
  assert.equal(JSON.parse(store.data[FLY_KEY])[NONAME], 3601);
  assert.equal(fly.dirty, 1, 'a save on leaving or a learner change keeps the count');
});

test('a second window of the page never writes its older flight time over this one\'s', () => {
  const store = memStore({ [FLY_KEY]: '{"kim":100}' });
  const mine = new FlyTime(store);
  const other = new FlyTime(store); // opened before this window flew and left alone
  mine.add('kim', 50);
  mine.add('lee', 20);
  mine.save();
  other.save(); // closed last
  assert.deepEqual(JSON.parse(store.data[FLY_KEY]), { kim: 150, lee: 20 });
  other.add('park', 7);
  other.add('kim', 1);
  other.save();
  mine.add('kim', 2);
  mine.save();
  assert.deepEqual(JSON.parse(store.data[FLY_KEY]), { kim: 153, lee: 20, park: 7 });
  assert.equal(mine.sec('park'), 7, 'what the other window wrote is read back');
});

test('a flight-time write keeps, in their places, the stored names whose time this page cannot read', () => {
  const store = memStore({ [FLY_KEY]: '{"park":{"sec":90,"days":3},"kim":100,"lee":"7","__proto__":null}' });
  const fly = new FlyTime(store);
  fly.add('kim', 2);
  fly.add('choi', 1);
  fly.save();
  assert.equal(store.data[FLY_KEY], '{"park":{"sec":90,"days":3},"kim":102,"lee":"7","__proto__":null,"choi":1}');
});

test('the log keeps the newest 500 entries and survives corrupt storage', () => {
  assert.deepEqual(parseLog('{"a":1}'), []);
  assert.deepEqual(parseLog('[null, 3, {"who":"kim"}]'), [{ who: 'kim' }]);
  const store = memStore({ [LOG_KEY]: '[[' });
  const log = new PracticeLog(store);
  for (let i = 0; i < 501; i++) log.add({ n: i });
  const all = log.all();
  assert.equal(all.length, 500);
  assert.equal(all[0].n, 500);
  assert.equal(all[499].n, 1);
});

test('a run added to the log keeps the stored entries this page cannot read', () => {
  const stored = [{ who: 'kim', later: { lap: 2 } }, ['kim', 'compact'], 'note', null];
  const store = memStore({ [LOG_KEY]: JSON.stringify(stored) });
  assert.equal(new PracticeLog(store).add({ who: 'lee' }), true);
  assert.deepEqual(JSON.parse(store.data[LOG_KEY]), [{ who: 'lee' }, ...stored]);
});

test('log entries of finished runs', () => {
  const at = new Date('2026-03-07T05:05:09.012Z');
  const done = engine({
    done: true,
    fail: '시험장 밖으로 나감',
    list: [
      item('이륙 비행', { result: 'S' }),
      item('공중 정지비행 (호버링)', { why: ['높이 벗어남', '자리 벗어남'] }),
      item('삼각비행'),
    ],
  });
  assert.deepEqual(logEntry({ at, name: 'kim', kind: 'exam', sec: 125.5, exam: done }), {
    at: '2026-03-07T05:05:09.012Z', who: 'kim', kind: '실기 시험', sec: 126, pass: false,
    fail: '시험장 밖으로 나감',
    items: [['이륙 비행', 'S', ''], ['공중 정지비행 (호버링)', '-', '높이 벗어남 / 자리 벗어남'], ['삼각비행', '-', '']],
  });
  const passed = engine({ done: true, list: [item('이륙 비행', { result: 'S' })] });
  const kinds = [
    ['item', ['takeoff'], '항목 연습'],
    ['exam', undefined, '실기 시험'],
    ['item', ['hover', 'triangle'], '항목 연습'],
    ['exam', ['crosswind'], '항목 연습'],
  ];
  for (const [kind, items, want] of kinds) {
    const e = logEntry({ at, name: 'kim', kind, items, sec: 0, exam: passed });
    assert.equal(e.kind, want);
    assert.equal(e.pass, true);
    assert.equal(e.fail, null);
  }
  // Not disqualified, yet a U item: below the pass level.
  const unmet = engine({ done: true, list: [item('이륙 비행', { result: 'U', why: ['x'] })] });
  assert.equal(logEntry({ at, name: 'kim', kind: 'item', items: ['takeoff'], sec: 0, exam: unmet }).pass, false);
});

test('menu block: suggestions, summary and recent runs of the learner', () => {
  const fly = parseFly('{"lee":10,"7":3}');
  const log = [
    { who: 'park', kind: '항목 연습', pass: true, fail: null, at: '2026-03-07T05:05:00.000Z', items: [['이륙 비행', 'S', '']] },
    { kind: '실기 시험', pass: false, fail: null, at: '2026-03-06T05:05:00.000Z', items: [] },
    { who: 'lee', kind: '실기 시험', pass: false, fail: '시험장 밖으로 나감', at: '2026-03-05T05:05:00.000Z', items: [] },
  ];
  assert.deepEqual(learnerNames(fly, log), ['7', 'lee', 'park']);
  // Numbers as names of any length come first, ascending; others keep the stored order.
  const numbered = parseFly('{"20260315002":1,"lee":2,"007":3,"20260315001":4,"4294967295":5,"7":6}');
  assert.deepEqual(learnerNames(numbered, []), ['7', '4294967295', '20260315001', '20260315002', 'lee', '007']);
  assert.deepEqual(learnerRuns(log, NONAME).map((e) => e.kind), ['실기 시험']);
  assert.equal(summaryLine('lee', 3700, 1), '· lee · 모의비행 누적 1시간 1분 · 채점 1회');
  const lines = log.map(runLine);
  assert.deepEqual(lines.map((l) => [l.cls, l.mark]), [['S', '✓ 합격 수준'], ['U', '✗ 불합격'], ['U', '실격']]);
  assert.match(lines[0].text, /^ 항목 연습 · .+ · 이륙 S$/);
  assert.match(runLine({ ...log[0], items: [['이륙 비행', 'S', ''], ['공중 정지비행 (호버링)', 'U', 'x']] }).text, / · 이륙 S, 공중 U$/);
});
