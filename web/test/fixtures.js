// Small builders shared by the page's unit tests.

// The shipped test field, as far as the page reads it.
export const COURSE = {
  pilot: [0, 0],
  pads: { H: { at: [0, -15], size: 2 }, F: { at: [6, -13], size: 2 } },
  circle: { center: [0, -22.5], r: 7.5 },
  points: { A: [0, -22.5], B: [-7.5, -22.5], C: [0, -30], D: [7.5, -22.5], E: [0, -72.5] },
  field: { min: [-17.5, -80], max: [17.5, 0] },
  safety_z: -4, ceiling: 20,
};

export const TOL = { pos: 1, alt: 0.5, emerg_pause_alt: 1 };

export function state(over = {}) {
  return {
    armed: true, hard: 0, landed: false, mode: 'gps', pitch: 0, roll: 0, spin: 0.6,
    t: 10, vx: 0, vy: 0, vz: 0, wind: [0, 0], x: 0, y: 4, yaw: 0, z: -15, ...over,
  };
}

export function item(title, over = {}) {
  return { id: title, title, legs: [{}, {}, {}], side: 1, result: null, why: [], ...over };
}

// An exam engine as the page sees it between steps.
export function engine(over = {}) {
  const list = over.list ?? [item('이륙 비행'), item('공중 정지비행 (호버링)')];
  const e = {
    tol: TOL, co: COURSE, base: 4, leg: null, done: false, fail: null, i: 0, j: 0, say: '', list,
    ...over,
  };
  Object.defineProperty(e, 'item', { get() { return this.list[this.i]; } });
  if (!('passed' in over)) {
    Object.defineProperty(e, 'passed', {
      get() { return this.done && !this.fail && this.list.every((x) => x.result === 'S'); },
    });
  }
  return e;
}

// A storage stand-in with the page's {get, set, remove} interface.
export function memStore(init = {}) {
  const data = { ...init };
  return {
    data,
    get: (k) => (k in data ? data[k] : null),
    set: (k, v) => { data[k] = v; return true; },
    remove: (k) => { delete data[k]; },
  };
}

// A game pad as the Gamepad API lists it; tests move its axes in place.
export function gamepad(id, axes) {
  return { id, axes: [...axes], connected: true };
}
