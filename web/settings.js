// The practice settings record ("drone.set") that the whole page reads.
import { readJson, isPlainObject } from './storage.js';

export const SET_KEY = 'drone.set';
export const SET_DEFAULTS = Object.freeze({
  wind: '1', sky: 'day', side: 'rand', guide: '1', learner: '', goal: '20',
});
// Only these may be overridden from the page URL, and only in memory.
const URL_KEYS = ['wind', 'sky', 'side', 'guide'];

// Defaults, then the stored object over them (unknown keys kept so they are written
// back), then non-empty URL parameters. A stored value of the wrong type for a known
// key falls back to its default rather than breaking the readers.
export function loadSettings(storedText, params) {
  const stored = readJson(storedText);
  const set = { ...SET_DEFAULTS, ...(isPlainObject(stored) ? stored : {}) };
  for (const k of Object.keys(SET_DEFAULTS)) {
    if (typeof set[k] !== 'string') set[k] = SET_DEFAULTS[k];
  }
  for (const k of URL_KEYS) {
    const v = params?.get(k);
    if (v) set[k] = v;
  }
  return set;
}

// A side setting as the exam engine takes it: absent for a random side per item.
// Anything but "1" and "-1" (only reachable through the URL) counts as random.
export function sideOption(side) {
  return side === '1' ? 1 : side === '-1' ? -1 : undefined;
}

// Known keys whose stored value this page cannot read (another version's, say), so
// that it reads them as their defaults: written back as stored until the page or
// the URL sets them.
function unreadValues(storedText, params) {
  const stored = readJson(storedText);
  if (!isPlainObject(stored)) return {};
  const unread = Object.keys(SET_DEFAULTS).filter((k) => Object.prototype.hasOwnProperty.call(stored, k)
    && typeof stored[k] !== 'string' && !(URL_KEYS.includes(k) && params?.get(k)));
  return Object.fromEntries(unread.map((k) => [k, stored[k]]));
}

// The settings the page holds, written back whole after every change made in it.
export class Settings {
  constructor(store, params) {
    this.store = store;
    const text = store.get(SET_KEY);
    this.values = loadSettings(text, params);
    this.unread = unreadValues(text, params);
  }

  set(key, value) {
    this.values[key] = value;
    delete this.unread[key];
    this.store.set(SET_KEY, JSON.stringify({ ...this.values, ...this.unread }));
  }
}
