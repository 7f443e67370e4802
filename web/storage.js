// Local storage that never stops the page: a browser may refuse it (private mode,
// full quota, disabled storage), and the trainer must go on flying and scoring.
export function localStore(ls = globalThis.localStorage) {
  return {
    get(key) {
      try { return ls ? ls.getItem(key) : null; } catch { return null; }
    },
    set(key, text) {
      try { ls?.setItem(key, text); return true; } catch { return false; }
    },
    remove(key) {
      try { ls?.removeItem(key); } catch { /* nothing stored is what we wanted */ }
    },
  };
}

// Parses stored JSON text; absent or unreadable text gives undefined.
export function readJson(text) {
  if (typeof text !== 'string') return undefined;
  try { return JSON.parse(text); } catch { return undefined; }
}

export const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
