// The session record of a scored run, built for the desktop host, which stores the
// text as sent: the member order below is the order in the record files.
import { round2 } from './numbers.js';
import { wholeCharacters } from './records.js';

const SCHEMA = 'harben.sim.session/1';
const TRACK_COLS = ['t', 'x', 'y', 'z', 'yaw', 'item'];
export const SAVE_FAILED = '기록 파일을 저장하지 못했어요: ';
// A lost record is the one failure the learner must not miss: shown as a failure,
// and long enough to read the reason to its end.
export const SAVE_FAILED_MS = 10000;

const two = (n) => String(n).padStart(2, '0');

// The text of a failed host command: the bridge rejects with a text or an error.
export const errorText = (e) => (typeof e === 'string' ? e : e?.message ?? String(e));

// Local date and time without a zone, as the store names its folders from it.
export function localStamp(d) {
  return `${String(d.getFullYear()).padStart(4, '0')}-${two(d.getMonth() + 1)}-${two(d.getDate())}`
    + `T${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

function sessionId(cryptoApi, nowMs) {
  return typeof cryptoApi?.randomUUID === 'function' ? cryptoApi.randomUUID() : String(nowMs);
}

// `run`: the finished run as the result sheet hands it over.
export function sessionRecord({ stamp, session, learner, app, kind, settings, exam, sec, track }) {
  return {
    schema: SCHEMA,
    product: 'drone',
    session,
    started_local: stamp,
    // A name stored by an earlier version may end in half of a character, which
    // would have the host refuse every record of that learner.
    learner: { name: wholeCharacters(learner) },
    app,
    mode: kind,
    settings: { wind: String(settings.wind), sky: String(settings.sky), side: String(settings.side) },
    result: {
      passed: !!exam.passed,
      fail: exam.fail ?? null,
      sec: Math.round(sec),
      items: exam.list.map((e) => ({ id: e.id, title: e.title, result: e.result ?? null, why: [...e.why] })),
    },
    track: { cols: [...TRACK_COLS], rows: track.map((row) => row.map(round2)) },
  };
}

// The host's app_info answer, which does not change while the program runs. Asked
// for once at start-up, it goes into every record at once: a record written while
// the page or the window is going away cannot wait for an answer.
export class AppInfo {
  constructor(invoke) {
    this.known = undefined;
    invoke?.('app_info').then((app) => { this.known = app; }, () => {});
  }
}

// Saves one run through the host; returns at once with the work's promise. Only the
// time stamp is taken before the first request, and the run's parts are copied
// then, so a run started meanwhile cannot leak into this record. With `app` given,
// the record goes to the host at once, without asking for app_info.
export function saveSession({ invoke, toast, app: known, now = new Date(), cryptoApi = globalThis.crypto, ...run }) {
  if (!invoke) return Promise.resolve();
  const stamp = localStamp(now);
  const parts = {
    ...run,
    exam: { passed: run.exam.passed, fail: run.exam.fail, list: run.exam.list.map((e) => ({ ...e, why: [...e.why] })) },
    track: run.track.map((row) => [...row]),
    settings: { ...run.settings },
  };
  return (async () => {
    let app = known;
    if (!app) {
      try {
        app = await invoke('app_info');
      } catch {
        app = {}; // and no message
      }
    }
    const doc = sessionRecord({ ...parts, stamp, app, session: sessionId(cryptoApi, now.getTime()) });
    try {
      await invoke('session_save', { json: JSON.stringify(doc) });
    } catch (e) {
      toast(SAVE_FAILED + errorText(e), 'fail', SAVE_FAILED_MS);
    }
  })();
}
