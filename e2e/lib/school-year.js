// The page's stores as a flight school's shared computer has them after a year:
// the practice log at its cap, a flight-time book of a few hundred learners with
// long Hangul names and numbers as names, the settings and a pad calibration.
// Written as the page writes them (web/records.js, web/settings.js, web/input.js).
import fs from 'node:fs';

const exam = JSON.parse(fs.readFileSync(new URL('../../web/exam.json', import.meta.url), 'utf8'));

export const LOG_CAP = 500;

// Names of 30 UTF-16 code units (the field's cap): Hangul only, so no cut halves.
const HANGUL = '김이박최정강조윤장임한오서신권황안송류전홍고문양손배백허유남심노하곽성차주우구민';
const longName = (i) => `${i}번${[...Array(30)].map((_, k) => HANGUL[(i * 7 + k * 3) % HANGUL.length]).join('')}`.slice(0, 30);

// Learner i: every third a number as name (as schools that number their learners),
// the others long Hangul names.
export const learnerName = (i) => (i % 3 === 0 ? String(1000 + i) : longName(i));

// One log entry of learner `who`, made `minutesAgo` before `now`.
function entry(who, minutesAgo, n, now) {
  const exam8 = n % 4 === 0;
  const items = exam8 ? exam.items : [exam.items[n % exam.items.length]];
  const fail = n % 11 === 0 ? '공중에서 시동이 꺼짐' : null;
  const rows = items.map((it, k) => {
    const result = fail && k === items.length - 1 ? '-' : (n + k) % 3 ? 'S' : 'U';
    return [it.title, result, result === 'U' ? '고도 벗어남 / 속도 빠름' : ''];
  });
  return {
    at: new Date(now - minutesAgo * 60_000).toISOString(),
    who,
    kind: exam8 ? '실기 시험' : '항목 연습',
    sec: exam8 ? 420 + (n % 90) : 40 + (n % 60),
    pass: !fail && rows.every(([, r]) => r === 'S'),
    fail,
    items: rows,
  };
}

// `learners` names; the log's entries spread over them, newest first, one every
// `minutes` minutes back from `now`.
export function schoolYear({ learners = 300, entries = LOG_CAP, minutes = 45, now = Date.now(), current = 1 } = {}) {
  const names = [...Array(learners)].map((_, i) => learnerName(i));
  const fly = {};
  names.forEach((name, i) => { fly[name] = 3600 * ((i * 13) % 25) + i * 7.25; });
  const log = [...Array(entries)].map((_, n) => entry(names[(n * 7) % learners], n * minutes, n, now));
  return {
    names,
    log,
    fly,
    storage: {
      'drone.log': JSON.stringify(log),
      'drone.fly': JSON.stringify(fly),
      'drone.set': JSON.stringify({ wind: '2', sky: 'cloudy', side: 'rand', guide: '1', learner: names[current], goal: '20' }),
      'drone.pad': JSON.stringify({
        id: 'Radiomaster TX16S Joystick (Vendor: 1209 Product: 4f54)',
        axes: Object.fromEntries(['yaw', 'thr', 'roll', 'pitch'].map((f, i) => [f, { axis: i, sign: 1, mid: 0.01, hi: 0.97, lo: 0.98 }])),
      }),
    },
  };
}
