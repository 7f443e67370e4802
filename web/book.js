// The flight-time book (per-learner rows) and the CSV exports of the records.
import { hm, learnersOf, learnerRuns, readEntry, readTime } from './records.js';

export const BOOK_NOTE = '※ 시뮬레이터가 센 연습 시간입니다. 교육 기록부 작성 때 참고 자료로 쓰세요.';

// Goal hours of a goal setting; a stored value that is no number counts as 20.
export function goalHours(goal) {
  const g = Number(goal);
  return g > 0 ? g : 20;
}

// One row per learner: flight-time names in map order, then names only the log
// carries; largest flight time first, ties kept in that order.
export function bookRows(flyMap, log) {
  const rows = learnersOf(flyMap, log).map((name) => {
    const mine = learnerRuns(log, name);
    return {
      name,
      sec: flyMap[name] || 0,
      n: mine.length,
      pass: mine.filter((e) => e.pass === true).length,
      exams: mine.filter((e) => e.kind === '실기 시험').length,
      last: mine[0] ?? null,
    };
  });
  return rows.sort((a, b) => b.sec - a.sec);
}

// Share of the goal reached, for the progress bar.
export function goalPercent(sec, hours) {
  return Math.min(100, (sec / (hours * 3600)) * 100);
}

export function passText(row) {
  return `${row.pass}회${row.exams ? ` (시험 ${row.exams}회)` : ''}`;
}

// A spreadsheet runs a cell that begins with one of these as a formula, quoted or
// not, so a learner name such as =HYPERLINK(...) would act on the instructor's
// computer; a leading apostrophe makes it show as the text it is.
const FORMULA_START = /^[=+\-@\t\r]/;

// One CSV field: absent values empty, everything else quoted.
export function esc(v) {
  if (v === undefined || v === null) return '';
  const text = typeof v === 'string' && FORMULA_START.test(v) ? `'${v}` : String(v);
  return `"${text.replaceAll('"', '""')}"`;
}

// The file's text: fields joined with commas, rows with CR LF, behind a byte-order
// mark so that spreadsheet programs read it as UTF-8.
export function csvText(rows) {
  return `\uFEFF${rows.map((r) => r.map(esc).join(',')).join('\r\n')}`;
}

// File names carry the UTC date.
export function csvName(name, now) {
  return `${name}-${now.toISOString().slice(0, 10)}.csv`;
}

export const fullTime = (at) => readTime(at)?.toLocaleString('ko-KR') ?? '';

export function logCsvRows(log) {
  return [
    ['날짜', '연습생', '종류', '비행 시간(초)', '결과', '실격', '항목별 결과', '이유'],
    ...log.map(readEntry).map((e) => [
      fullTime(e.at), e.who, e.kind, e.sec, e.pass ? '합격 수준' : '불합격', e.fail ?? '',
      e.items.map(([title, result]) => `${title} ${result}`).join(' / '),
      e.items.filter(([, , why]) => why).map(([title, , why]) => `${title}: ${why}`).join(' / '),
    ]),
  ];
}

export function bookCsvRows(rows, hours) {
  const goal = hours * 3600;
  return [
    ['연습생', '모의비행 누적(시간)', '모의비행 누적(분)', `목표(${hours}시간) 채움`, '채점 횟수', '합격 수준 횟수', '마지막 연습'],
    ...rows.map((r) => [
      r.name, hm(r.sec), Math.round(r.sec / 60),
      r.sec >= goal ? '채움' : `${Math.round((r.sec / goal) * 100)}%`,
      r.n, r.pass, r.last ? fullTime(r.last.at) : '',
    ]),
    [],
    [BOOK_NOTE],
  ];
}

