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

// The settings the page holds, shared with every other tab (or window) of the page
// through the one stored object. A change made here is written over the object as
// stored now, so a tab never writes back what another tab has changed since it
// read it, even when it missed the news of that change.
export class Settings {
  constructor(store, params) {
    this.store = store;
    this.values = loadSettings(store.get(SET_KEY), params);
    // The URL sets these for this page alone, whatever another tab chooses, until
    // they are chosen here.
    this.fromUrl = new Set(URL_KEYS.filter((k) => params?.get(k)));
    // What this page holds that is not stored yet: its URL overrides are stored
    // with its first change.
    this.unwritten = new Set(this.fromUrl);
  }

  set(key, value) {
    this.values[key] = value;
    this.fromUrl.delete(key);
    this.unwritten.add(key);
    const stored = readJson(this.store.get(SET_KEY));
    // Known keys stored in a form this page cannot read (another version's, say)
    // stay as stored until this page sets them, and so do keys it does not know.
    const whole = { ...SET_DEFAULTS, ...(isPlainObject(stored) ? stored : {}) };
    for (const k of this.unwritten) whole[k] = this.values[k];
    const text = JSON.stringify(whole);
    if (this.store.set(SET_KEY, text)) this.unwritten.clear();
    this.follow(text);
  }

  // Another tab stored the settings (`text`, over `before`): this page takes them,
  // except what it holds for itself. A value that other tab chose is no longer
  // this page's to store. Answers the keys whose value changed here.
  take(text, before) {
    const now = loadSettings(text);
    const was = loadSettings(before);
    for (const k of Object.keys(SET_DEFAULTS)) {
      if (now[k] !== was[k]) this.unwritten.delete(k);
    }
    return this.follow(text);
  }

  // The stored values, for the keys this page does not hold for itself.
  follow(text) {
    const stored = loadSettings(text);
    const changed = Object.keys(SET_DEFAULTS).filter((k) => !this.fromUrl.has(k) && !this.unwritten.has(k)
      && this.values[k] !== stored[k]);
    for (const k of changed) this.values[k] = stored[k];
    return changed;
  }
}
