import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AppInfo, localStamp, saveSession, sessionRecord, SAVE_FAILED, SAVE_FAILED_MS } from '../session.js';
import { round2 } from '../numbers.js';
import { engine, item } from './fixtures.js';

// A fake host bridge: answers from a table ({ reject } rejects with its text) and keeps every call.
function fakeHost(answers = {}) {
  const calls = [];
  const invoke = async (name, args) => {
    calls.push([name, args]);
    const a = answers[name];
    if (a instanceof Error) throw a;
    if (a?.reject) throw a.reject;
    return a;
  };
  return { calls, invoke };
}

const SETTINGS = { wind: '2', sky: 'dusk', side: '-1', guide: '1', learner: '홍길동', goal: '20' };

function finishedRun(over = {}) {
  return {
    kind: 'exam',
    learner: '홍길동',
    settings: SETTINGS,
    sec: 311.5,
    track: [[0.125, -0.125, 1.005, 3, 179.995, 0], [10.4, 2, 4, -15, -90, 1]],
    exam: engine({
      done: true,
      fail: '안전선을 넘었어요',
      list: [item('이륙 비행', { id: 'takeoff', result: 'S' }), item('정지', { id: 'hover', why: ['높이 벗어남'] }),
        item('착륙', { id: 'land' })],
    }),
    ...over,
  };
}

test('the local stamp and the two-decimal rule', () => {
  assert.equal(localStamp(new Date(2026, 2, 7, 9, 5, 3, 999)), '2026-03-07T09:05:03');
  assert.equal(localStamp(new Date(2026, 11, 31, 23, 59, 59)), '2026-12-31T23:59:59');
  assert.deepEqual([-0.125, 0.125, 1.005, 2, -12.5, 179.995].map(round2), [-0.12, 0.13, 1, 2, -12.5, 180]);
});

test('the document has its members in order and describes the run', () => {
  const run = finishedRun();
  const doc = sessionRecord({ ...run, stamp: '2026-03-07T09:05:03', session: 'u-1', app: { device: 'd', version: '0.1.2' } });
  assert.deepEqual(Object.keys(doc),
    ['schema', 'product', 'session', 'started_local', 'learner', 'app', 'mode', 'settings', 'result', 'track']);
  assert.equal(doc.schema, 'harben.sim.session/1');
  assert.deepEqual(doc.learner, { name: '홍길동' });
  assert.deepEqual(doc.settings, { wind: '2', sky: 'dusk', side: '-1' });
  assert.deepEqual(doc.result, {
    passed: false, fail: '안전선을 넘었어요', sec: 312,
    items: [
      { id: 'takeoff', title: '이륙 비행', result: 'S', why: [] },
      { id: 'hover', title: '정지', result: null, why: ['높이 벗어남'] },
      { id: 'land', title: '착륙', result: null, why: [] },
    ],
  });
  assert.deepEqual(doc.track, { cols: ['t', 'x', 'y', 'z', 'yaw', 'item'], rows: [[0.13, -0.12, 1, 3, 180, 0], [10.4, 2, 4, -15, -90, 1]] });
});

test('a learner name an earlier version stored with half a character goes into the record without that half', async () => {
  const host = fakeHost({ session_save: '/x.json' });
  const cases = [
    [`${'가'.repeat(29)}\uD83D`, '가'.repeat(29)], // cut inside an emoji by a version before the cut was mended
    ['\uDE00김😀', '김😀'],
  ];
  for (const [stored, sent] of cases) {
    await saveSession({ ...finishedRun({ learner: stored }), invoke: host.invoke, toast: () => {}, app: {} });
    const text = host.calls.at(-1)[1].json;
    assert.doesNotMatch(text, /\\ud[89a-f]/i, 'the host reads no half of a character');
    assert.equal(JSON.parse(text).learner.name, sent);
  }
});

test('saving asks app_info, then sends the text; each run gets its own identifier', async () => {
  const host = fakeHost({ app_info: { device: 'd', version: '0.1.2' }, session_save: '/x.json' });
  const toasts = [];
  const ids = ['a-1', 'b-2'];
  const cryptoApi = { randomUUID: () => ids.shift() };
  const now = new Date(2026, 2, 7, 9, 5, 3);
  for (let i = 0; i < 2; i++) {
    await saveSession({ ...finishedRun(), invoke: host.invoke, toast: (t) => toasts.push(t), now, cryptoApi });
  }
  assert.deepEqual(host.calls.map((c) => c[0]), ['app_info', 'session_save', 'app_info', 'session_save']);
  assert.equal(host.calls[0][1], undefined);
  const [first, second] = [host.calls[1][1].json, host.calls[3][1].json].map((t) => JSON.parse(t));
  assert.deepEqual(Object.keys(host.calls[1][1]), ['json']);
  assert.equal(first.started_local, '2026-03-07T09:05:03');
  assert.deepEqual(first.app, { device: 'd', version: '0.1.2' });
  assert.deepEqual([first.session, second.session], ['a-1', 'b-2']);
  assert.deepEqual(toasts, []);
});

test('failures: no host, no app_info, and a refused save', async () => {
  assert.equal(await saveSession({ ...finishedRun(), invoke: null, toast: assert.fail }), undefined);

  const toasts = [];
  const host = fakeHost({ app_info: new Error('gone'), session_save: { reject: '기록이 너무 커요' } });
  await saveSession({ ...finishedRun(), invoke: host.invoke, toast: (...t) => toasts.push(t), cryptoApi: {}, now: new Date(1741338303123) });
  const doc = JSON.parse(host.calls[1][1].json);
  assert.deepEqual(doc.app, {});
  assert.equal(doc.session, '1741338303123');
  // Shown as a failure, long enough to read.
  assert.deepEqual(toasts, [[`${SAVE_FAILED}기록이 너무 커요`, 'fail', SAVE_FAILED_MS]]);
  assert.ok(SAVE_FAILED_MS >= 8000);
});

test('a save the bridge itself fails shows that failure\'s message, not the error object', async () => {
  const toasts = [];
  const host = fakeHost({ session_save: new TypeError('the window is closing') });
  await saveSession({ ...finishedRun(), invoke: host.invoke, toast: (...t) => toasts.push(t), app: {} });
  assert.deepEqual(toasts, [[`${SAVE_FAILED}the window is closing`, 'fail', SAVE_FAILED_MS]]);
});

test('the record describes the run handed over, not what changes while app_info is asked', async () => {
  let release;
  const host = fakeHost({ session_save: 'ok' });
  const slow = async (name, args) => {
    if (name === 'app_info') return new Promise((r) => { release = () => r({}); });
    return host.invoke(name, args);
  };
  const run = finishedRun();
  const saving = saveSession({ ...run, invoke: slow, toast: assert.fail });
  run.track.push([99, 0, 0, 0, 0, 2]);
  run.exam.list[1].why.push('later');
  release();
  await saving;
  const doc = JSON.parse(host.calls[0][1].json);
  assert.equal(doc.track.rows.length, 2);
  assert.deepEqual(doc.result.items[1].why, ['높이 벗어남']);
});

// A page that is being left runs no more than the work it is doing: the record of
// a run that has just ended must be with the host before the page gives up control.
test('with the app answer at hand the record goes to the host at once', async () => {
  const host = fakeHost({ app_info: { device: 'd', version: '0.1.2' }, session_save: '/x.json' });
  const app = new AppInfo(host.invoke);
  assert.equal(app.known, undefined);
  await new Promise((done) => setImmediate(done));
  assert.deepEqual(app.known, { device: 'd', version: '0.1.2' });
  assert.equal(new AppInfo(null).known, undefined);
  const failing = new AppInfo(fakeHost({ app_info: new Error('gone') }).invoke);
  await new Promise((done) => setImmediate(done));
  assert.equal(failing.known, undefined);

  const saving = saveSession({ ...finishedRun(), invoke: host.invoke, toast: assert.fail, app: app.known });
  assert.deepEqual(host.calls.map((c) => c[0]), ['app_info', 'session_save'], 'sent before any answer came');
  assert.deepEqual(JSON.parse(host.calls[1][1].json).app, { device: 'd', version: '0.1.2' });
  await saving;
});
