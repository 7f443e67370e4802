// Texts of the result sheet for a finished run.

// The verdict: badge, its class, the title and the phrase spoken.
export function verdict(exam) {
  if (exam.fail) return { badge: '실격', cls: 'bad', title: exam.fail, speech: '실격입니다' };
  if (exam.passed) return { badge: '합격 수준', cls: 'good', title: '모든 항목 S (만족)', speech: '모든 항목 만족입니다' };
  const u = exam.list.filter((e) => e.result === 'U').length;
  return { badge: '불합격', cls: 'bad', title: `U ${u}개 — 하나라도 U 면 불합격`, speech: '불만족 항목이 있습니다' };
}

// Flight seconds of a track: from its first row to its last.
export function trackSec(rec) {
  return rec.length ? rec[rec.length - 1][0] - rec[0][0] : 0;
}

export function flightText(sec) {
  const s = Math.round(sec);
  return `비행 ${Math.floor(s / 60)}분 ${s % 60}초`;
}

export function subLine(sec, demo, now) {
  return `${demo ? '시범 비행 · ' : ''}${flightText(sec)} · ${now.toLocaleString('ko-KR')}`;
}

// One item row: result cell and the reason lines.
export function itemRow(e) {
  const result = e.result === 'S' ? '✓ S' : e.result === 'U' ? '✗ U' : '—';
  let why;
  if (e.why.length) why = e.why.map((w) => ({ text: `✗ ${w}`, cls: 'why' }));
  else if (e.result === 'S') why = [{ text: '기준 안에서 마침', cls: 'fine' }];
  else why = [{ text: '하지 못함', cls: 'mut' }];
  return { cls: e.result || '', result, why };
}

// The scrub line under the replay for the row the marker stands on.
export function replayAt(row, t0, list) {
  const item = list[row[5]];
  return `${Math.round(row[0] - t0)}초 · 높이 ${row[2].toFixed(1)}m${item ? ` · ${item.title}` : ''}`;
}
