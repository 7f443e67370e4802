// What a finished run leaves behind when the browser's storage refuses its entry.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { saveResult } from '../saveresult.js';
import { PracticeLog, LOG_FAILED } from '../records.js';
import { engine, item, memStore } from './fixtures.js';

const finished = () => ({
  scored: true,
  startedAs: { kind: 'item', items: ['straight'] },
  sec: 12,
  track: [[0, 0, 4, -22.5, 0, 0]],
  exam: engine({ done: true, fail: '공중에서 시동이 꺼짐', list: [item('직진 비행', { result: null })] }),
});

const full = () => ({ ...memStore(), set: () => false });

test('a log entry the storage refuses is told as not kept; the record file is still sent', async () => {
  const cases = [
    { store: memStore(), told: [], added: 1 },
    { store: full(), told: [['fail', LOG_FAILED]], added: 0 },
  ];
  for (const { store, told, added } of cases) {
    const toasts = [];
    const sent = [];
    const invoke = async (name, args) => { if (name === 'session_save') sent.push(JSON.parse(args.json)); return {}; };
    const settings = { values: { learner: 'kim', wind: '1', sky: 'day', side: 'rand' } };
    const log = new PracticeLog(store);
    await saveResult(finished(), { records: { log }, settings, invoke, toast: (text, kind) => toasts.push([kind, text]), app: {} });
    assert.deepEqual(toasts, told);
    assert.equal(log.added, added, 'what tells an open menu to redraw the log');
    assert.deepEqual(sent.map((doc) => doc.result.fail), ['공중에서 시동이 꺼짐']);
  }
});
