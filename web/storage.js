// Local storage that never stops the page: a browser may refuse it (private mode,
// full quota, disabled storage), and the trainer must go on flying and scoring.
export function localStore(ls = browserStorage()) {
  return {
    get(key) {
      try { return ls ? ls.getItem(key) : null; } catch { return null; }
    },
    set(key, text) {
      if (!ls) return false;
      try { ls.setItem(key, text); return true; } catch { return false; }
    },
    remove(key) {
      try { ls?.removeItem(key); } catch { /* nothing stored is what we wanted */ }
    },
  };
}

// Where storage is switched off, merely naming it throws.
function browserStorage() {
  try { return globalThis.localStorage; } catch { return undefined; }
}

// Parses stored JSON text; absent or unreadable text gives undefined.
export function readJson(text) {
  if (typeof text !== 'string') return undefined;
  try { return JSON.parse(text); } catch { return undefined; }
}

export const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
