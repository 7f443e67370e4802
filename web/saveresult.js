// What a finished scored run leaves behind: its practice-log entry and, in the
// desktop host, its session record file. A demonstration leaves neither.
import { who, logEntry, LOG_FAILED } from './records.js';
import { saveSession, SAVE_FAILED_MS } from './session.js';

// records: {log}; settings: the practice settings; invoke: the host's bridge or null;
// app: the host's app_info answer, asked for when absent. Answers the work of
// saving the record.
export function saveResult(run, { records, settings, invoke, toast, app }) {
  if (!run.scored) return;
  const { kind, items } = run.startedAs;
  const learner = who(settings.values);
  const sec = run.sec;
  if (!records.log.add(logEntry({ at: new Date(), name: learner, kind, items, sec, exam: run.exam }))) {
    toast(LOG_FAILED, 'fail', SAVE_FAILED_MS);
  }
  const flown = { ...settings.values, ...run.flownWith };
  return saveSession({ invoke, toast, app, kind, learner, settings: flown, exam: run.exam, sec, track: run.track });
}
