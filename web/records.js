// Practice log ("drone.log") and per-learner flight time ("drone.fly"). Storage is
// passed in ({get, set}), so every rule here runs under node as well.
import { readJson, isPlainObject } from './storage.js';

export const LOG_KEY = 'drone.log';
export const FLY_KEY = 'drone.fly';
export const NONAME = '이름 없음';
const LOG_MAX = 500;
// A browser whose storage is full or switched off keeps no log entry: the learner
// must not believe the run is in the log.
export const LOG_FAILED = '연습 기록을 이 컴퓨터에 저장하지 못했어요 — 저장 공간이 꽉 찼거나 저장이 꺼져 있어요';
// The desktop program whose data folder cannot be written: the web engine then
// keeps the log and flight time only until the program closes.
export const RECORDS_NOT_KEPT = '프로그램의 저장 폴더에 쓸 수 없어서 연습 기록과 모의비행 시간이 프로그램을 닫으면 사라져요 — 폴더 권한과 디스크 공간을 확인한 뒤 다시 시작해 주세요';
const NAME_MAX = 30;

// The learner to whom records are credited.
export function who(settings) {
  return settings.learner || NONAME;
}

// The text without halves of characters (UTF-16 surrogates without their partner):
// half of one is no text, and the desktop program refuses a record that carries it.
// Whole pairs are matched first and kept; no look-behind, which older Safari cannot
// even parse, and the whole page would fail to load.
export function wholeCharacters(text) {
  return String(text).replace(/[\uD800-\uDBFF][\uDC00-\uDFFF]|[\uD800-\uDFFF]/g, (m) => (m.length === 2 ? m : ''));
}

// A typed learner name as stored: trimmed and cut to 30 UTF-16 code units, never
// between the two halves of one character.
export function cleanLearner(text) {
  return wholeCharacters(String(text).trim().slice(0, NAME_MAX));
}

// Names put into markup lose the characters that could make markup of them.
export function markupName(name, attr = false) {
  return String(name).replace(attr ? /[<>&"]/g : /[<>&]/g, '');
}

export function hm(sec) {
  return `${Math.floor(sec / 3600)}시간 ${Math.floor((sec % 3600) / 60)}분`;
}

const entryWho = (e) => (typeof e.who === 'string' ? e.who : NONAME);

// Earlier versions, another window or a hand-edited store may leave anything in an
// entry; each member reads back as blank rather than stopping whoever shows it.
const textOf = (v) => (typeof v === 'string' ? v : '');

// An entry's items as [title, result, reasons] texts; what is no such row is left out.
function entryItems(e) {
  if (!Array.isArray(e.items)) return [];
  return e.items.filter(Array.isArray).map(([title, result, why]) => [textOf(title), textOf(result) || '-', textOf(why)]);
}

// The members every reader shows, each read on its own.
export function readEntry(e) {
  return {
    at: e.at,
    who: entryWho(e),
    kind: textOf(e.kind),
    sec: Number.isFinite(e.sec) ? e.sec : undefined,
    pass: e.pass === true,
    fail: typeof e.fail === 'string' ? e.fail : null,
    items: entryItems(e),
  };
}

// A stored time, or null when it reads as none.
export function readTime(at) {
  if (typeof at !== 'string' && typeof at !== 'number') return null;
  const d = new Date(at);
  return Number.isNaN(d.getTime()) ? null : d;
}

// The stored log array as it stands, entries this page cannot read included.
function storedLog(text) {
  const v = readJson(text);
  return Array.isArray(v) ? v : [];
}

// The stored log, newest first; unreadable text or junk entries count as absent.
export function parseLog(text) {
  return storedLog(text).filter(isPlainObject);
}

// The stored flight-time map. Earlier versions kept one bare number for everyone.
// A map without a prototype, so a learner typing "__proto__" is just a name.
export function parseFly(text) {
  const v = readJson(text);
  const map = Object.create(null);
  if (typeof v === 'number' && Number.isFinite(v)) map[NONAME] = v;
  else if (isPlainObject(v)) {
    for (const [k, sec] of Object.entries(v)) {
      if (typeof sec === 'number' && Number.isFinite(sec)) map[k] = sec;
    }
  }
  return map;
}

// The stored flight-time object with `map`'s times over it, in its stored order:
// a name whose time this page cannot read (another version's, say) keeps it as stored.
function overStoredFly(text, map) {
  const stored = readJson(text);
  const out = Object.create(null);
  if (isPlainObject(stored)) Object.assign(out, stored);
  return Object.assign(out, map);
}

export class FlyTime {
  constructor(store) {
    this.store = store;
    this.map = parseFly(store.get(FLY_KEY));
    this.unsaved = Object.create(null); // seconds counted since the last write, per learner
    this.dirty = 0;
  }
  sec(name) {
    return this.map[name] || 0;
  }
  // Written every 5 s of counted time so that a crash loses little.
  add(name, dt) {
    this.map[name] = this.sec(name) + dt;
    this.unsaved[name] = (this.unsaved[name] || 0) + dt;
    this.dirty += dt;
    if (this.dirty > 5) {
      this.dirty = 0;
      this.save();
    }
  }
  // Another window of the page counts its own time and writes it every few seconds:
  // this window's time goes onto what is stored now, and a learner's stored time
  // never drops below what this window has seen.
  save() {
    const text = this.store.get(FLY_KEY);
    const map = this.withUnsaved(text);
    if (this.store.set(FLY_KEY, JSON.stringify(overStoredFly(text, map)))) this.unsaved = Object.create(null);
    this.map = map;
  }

  // Another window wrote its time: this window shows it, with its own not yet written.
  take(text) {
    this.map = this.withUnsaved(text);
  }

  // The stored map with what this window counted and has not written yet.
  withUnsaved(text) {
    const map = parseFly(text);
    for (const [name, sec] of Object.entries(this.map)) {
      map[name] = Math.max((map[name] || 0) + (this.unsaved[name] || 0), sec);
    }
    return map;
  }
}

export class PracticeLog {
  constructor(store) {
    this.store = store;
    this.added = 0; // entries added by this page: what shows the log has changed
  }
  // Read afresh every time: another window of the page may have written it.
  all() {
    return parseLog(this.store.get(LOG_KEY));
  }
  // Answers whether the storage took it. Entries this page cannot read (another
  // version's, say) are written back as they are.
  add(entry) {
    const log = [entry, ...storedLog(this.store.get(LOG_KEY))].slice(0, LOG_MAX);
    if (!this.store.set(LOG_KEY, JSON.stringify(log))) return false;
    this.added++;
    return true;
  }
}

// One log entry for a finished run. `items` is what the run was started with.
export function logEntry({ at, name, kind, items, sec, exam }) {
  return {
    at: at.toISOString(),
    who: name,
    kind: items?.length === 1 ? '항목 연습' : kind === 'exam' ? '실기 시험' : '항목 연습',
    sec: Math.round(sec),
    pass: !!exam.passed,
    fail: exam.fail ?? null,
    items: exam.list.map((e) => [e.title, e.result || '-', e.why.join(' / ')]),
  };
}

const WHOLE_NUMBER = /^(?:0|[1-9]\d*)$/;
const byNumber = (a, b) => a.length - b.length || (a < b ? -1 : a > b ? 1 : 0);

// Names in the flight-time map's order: whole numbers first, ascending, then the
// others as stored. Object key order does so only up to 4294967294, and a school
// may number its learners with more digits (a date and a count, say).
function mapOrder(flyMap) {
  const names = Object.keys(flyMap);
  return [...names.filter((n) => WHOLE_NUMBER.test(n)).sort(byNumber), ...names.filter((n) => !WHOLE_NUMBER.test(n))];
}

// Every learner the records know: flight-time names in map order, then names only
// the log carries, newest first; each once.
export function learnersOf(flyMap, log) {
  const names = new Set(mapOrder(flyMap));
  for (const e of log) names.add(entryWho(e));
  return [...names];
}

// Learner suggestions: never the stand-in for a missing name.
export function learnerNames(flyMap, log) {
  return learnersOf(flyMap, log).filter((name) => name !== NONAME);
}

export function summaryLine(name, sec, count) {
  return `· ${name} · 모의비행 누적 ${hm(sec)} · 채점 ${count}회`;
}

// Month, day, hour and minute in the Korean locale's form (3. 7. 오후 02:05).
export function shortTime(at) {
  const d = readTime(at);
  return d ? d.toLocaleString('ko-KR', { month: 'numeric', day: 'numeric', hour: '2-digit', minute: '2-digit' }) : '—';
}

// One line of the menu's recent runs: the verdict marker and the rest of the text.
export function runLine(stored) {
  const e = readEntry(stored);
  const mark = e.fail ? '실격' : e.pass ? '✓ 합격 수준' : '✗ 불합격';
  const items = e.items.map(([title, result]) => `${title.split(' ')[0]} ${result}`).join(', ');
  return { cls: e.pass ? 'S' : 'U', mark, text: ` ${e.kind} · ${shortTime(e.at)} · ${items}` };
}

export function learnerRuns(log, name) {
  return log.filter((e) => entryWho(e) === name);
}
