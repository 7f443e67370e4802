// Pilot input: every source (keyboard, game pad, touch sticks) yields the same
// stick record {thr, yaw, pitch, roll} in mode-2 meaning, each in -1 … 1, and the
// controller merges them once per frame into the record the flight model reads.
import { localStore, readJson, isPlainObject } from './storage.js';

const STICKS = ['thr', 'yaw', 'pitch', 'roll'];

// The centred sticks: what no source, or the pilot between legs, gives.
export const CENTRED = Object.freeze({ thr: 0, yaw: 0, pitch: 0, roll: 0 });

export function clamp(v) {
  return Math.max(-1, Math.min(1, v));
}

// Physical key positions (KeyboardEvent.code), so the layout and the Korean input
// method make no difference to which stick a key moves.
const KEY_AXES = [
  { stick: 'thr', up: 'KeyW', down: 'KeyS' },
  { stick: 'yaw', up: 'KeyD', down: 'KeyA' },
  { stick: 'pitch', up: 'ArrowUp', down: 'ArrowDown' },
  { stick: 'roll', up: 'ArrowRight', down: 'ArrowLeft' },
];

// 0.55 rather than 0.5: a held key must pass the half-travel thresholds of the
// two-stick arming gesture and of taking over from the demonstration pilot.
const KEY_AMPLITUDE = 0.55;
const RATE_TOWARD = 3;
const RATE_BACK = 8;

// Inputs that take typed text; a slider or a check box takes no letters.
const TEXT_INPUTS = new Set(['text', 'search', 'email', 'url', 'tel', 'password', 'number']);

/** Whether the element is a field the learner types into. */
export function takesText(el) {
  if (!el) return false;
  if (el.isContentEditable || el.tagName === 'TEXTAREA') return true;
  return el.tagName === 'INPUT' && TEXT_INPUTS.has(el.type);
}

/** Whether a key event goes to a field the learner types into: the keys are the field's then. */
export function typing(e) {
  return takesText(e.target);
}

export class Keys {
  constructor(target = globalThis.window) {
    this.down = new Set();
    this.v = CENTRED;
    if (!target) return;
    // Between losing the focus and getting it back. Only then is a key press
    // refused for want of focus: some windows (a desktop without a window
    // manager) never report the focus at all and must still fly.
    let away = false;
    target.addEventListener('keydown', (e) => {
      this.letGoOfShift(e);
      // A name typed in (through the Korean input method too) flies nothing, and its
      // spaces and caret moves stay the field's.
      if (typing(e)) return;
      // A slow page may take in the repeats of a held key only after another window
      // has taken the focus, which then gets the key's release: held, it would fly on.
      if (away && target.document?.hasFocus?.() === false) return;
      const code = e.code || '';
      // Arrows and Space fly the drone; they must never scroll the page or type a blank.
      if (code.startsWith('Arrow') || code === 'Space') e.preventDefault();
      if (code) this.down.add(code);
    });
    target.addEventListener('keyup', (e) => {
      this.letGoOfShift(e);
      this.down.delete(e.code);
    });
    // Another window holds the keyboard now and its key-ups will never reach us.
    target.addEventListener('blur', () => {
      away = true;
      this.down.clear();
    });
    target.addEventListener('focus', () => {
      away = false;
    });
  }

  // Windows reports no release of the first of two Shift keys let go, and an input
  // method may take a Shift release as its own: held on, it would keep every flying
  // key at full travel. Every key event tells whether a Shift is down at all.
  letGoOfShift(e) {
    if (e.shiftKey !== false) return;
    this.down.delete('ShiftLeft');
    this.down.delete('ShiftRight');
  }

  update(dt) {
    const held = this.down;
    // No key held and the sticks back at the centre: nothing moves, most frames.
    if (held.size === 0 && this.v === CENTRED) return CENTRED;
    const amplitude = held.has('ShiftLeft') || held.has('ShiftRight') ? 1 : KEY_AMPLITUDE;
    const next = {};
    for (const { stick, up, down } of KEY_AXES) {
      const target = ((held.has(up) ? 1 : 0) - (held.has(down) ? 1 : 0)) * amplitude;
      const reach = (target === 0 ? RATE_BACK : RATE_TOWARD) * dt;
      const cur = this.v[stick];
      next[stick] = cur + Math.max(-reach, Math.min(reach, target - cur));
    }
    this.v = held.size === 0 && STICKS.every((k) => next[k] === 0) ? CENTRED : next;
    return this.v;
  }
}

/**
 * Per stick the source deflected furthest wins, sign included; sources never add up,
 * and on a tie the earlier source (keyboard, then game pad, then touch) keeps it.
 */
export function merge(...vs) {
  const out = { ...CENTRED };
  for (const v of vs) {
    if (!v) continue;
    for (const stick of STICKS) {
      const x = v[stick] ?? 0;
      if (typeof x === 'number' && Math.abs(x) > Math.abs(out[stick])) out[stick] = x;
    }
  }
  return out;
}

// ---- game pad ---------------------------------------------------------------------
export const PAD_KEY = 'drone.pad';
// The order in which a calibrated pad is read and the URL's `axes` lists its axes.
export const FUNCS = ['yaw', 'thr', 'roll', 'pitch'];
// Only a calibrated axis has one; it does not rescale the travel beyond it.
const PAD_DEAD = 0.04;

const urlParams = () => new URLSearchParams(globalThis.location?.search ?? '');

// The browser's pads in slot order; empty where there is no Gamepad API (or the
// page may not use it).
export function gamepads() {
  try {
    return [...(globalThis.navigator?.getGamepads?.() ?? [])];
  } catch {
    return [];
  }
}

// The members of one axis's calibration that every reader takes as numbers.
const AXIS_MEMBERS = ['axis', 'sign', 'mid', 'hi', 'lo'];

// A hand-edited record may hold anything: each member that does not read as what
// the calibration dialog writes counts as absent, so no reader meets an object
// where it does sums or builds the status text.
function readPadRecord(v) {
  const cfg = {};
  if (typeof v.id === 'string') cfg.id = v.id;
  if (isPlainObject(v.axes)) {
    cfg.axes = {};
    for (const f of FUNCS) {
      const c = v.axes[f];
      if (!isPlainObject(c)) continue;
      cfg.axes[f] = {};
      for (const m of AXIS_MEMBERS) if (Number.isFinite(c[m])) cfg.axes[f][m] = c[m];
    }
  }
  return cfg;
}

/**
 * The stored calibration, or null for none or junk. An object is read member by
 * member; any other JSON value comes back as stored and reads as no calibration.
 */
export function padConfig(store = localStore()) {
  const v = readJson(store.get(PAD_KEY)) ?? null;
  return isPlainObject(v) ? readPadRecord(v) : v;
}

/**
 * The pad with exactly this id in any slot; else the first with at least 4 axes.
 * Pads with fewer than 2 axes are no candidates at all.
 */
export function firstPad(id, pads = gamepads()) {
  const candidates = pads.filter((p) => p && p.connected !== false && p.axes?.length >= 2);
  // A transmitter or its dongle may show the browser a second, smaller joystick
  // under its own name, often in the earlier slot; only the one with the sticks
  // can be calibrated, so it is the one the name stands for.
  const named = id === undefined ? [] : candidates.filter((p) => p.id === id);
  return named.find((p) => p.axes.length >= 4) || named[0]
    || candidates.find((p) => p.axes.length >= 4)
    || null;
}

// A missing axis, or an index that is no axis at all, reads 0.
const rawAxis = (gp, i) => {
  const v = gp.axes[i];
  return typeof v === 'number' ? v : 0;
};

/** One calibrated axis: its centre and its span on each side map to 0 and ±1. */
export function readAxis(gp, c) {
  if (!c) return 0;
  const d = rawAxis(gp, c.axis) - c.mid;
  const span = (d >= 0 ? c.hi : c.lo) || 1;
  const v = (d / span) * c.sign;
  // A hand-edited record can make it NaN; the record promises a number in -1 … 1.
  if (!Number.isFinite(v) || Math.abs(v) < PAD_DEAD) return 0;
  return clamp(v);
}

// A browser shows a pad to the page only once one of its buttons is pressed (a pad
// plugged in before the page loaded too) and then tells it with gamepadconnected.
// While no pad is found the list is read right after that event, and otherwise
// only this often, for an engine that would not tell; not in every frame.
const PAD_LOOK_MS = 1000;

export class Pad {
  // `win` tells of pads connected; without it the list is read in every frame.
  constructor({
    params = urlParams(), store = localStore(), pads = gamepads, win = globalThis.window,
    now = () => performance.now(),
  } = {}) {
    this.store = store;
    this.pads = pads;
    this.now = now;
    this.nextLook = -Infinity; // while no pad is found: when to read the list next, ms
    this.lookEvery = 0;
    if (win?.addEventListener) {
      this.lookEvery = PAD_LOOK_MS;
      win.addEventListener('gamepadconnected', () => { this.nextLook = -Infinity; });
    }
    // An `axes` list in the URL names the standard layout's axes and overrides the
    // stored calibration until the calibration dialog saves or removes one.
    const axes = params.get('axes');
    this.map = axes ? axes.split(',').map(Number) : [0, 1, 2, 3];
    this.cfg = axes ? null : padConfig(store);
    this.on = false;
    this.name = '';
  }

  // The calibration just made, or else the stored one.
  reload(cfg = padConfig(this.store)) {
    this.cfg = cfg;
  }

  // `t`: the frame's time stamp, ms, to spare the clock a call.
  update(t = this.now()) {
    if (!this.on) {
      if (t < this.nextLook) return null;
      this.nextLook = t + this.lookEvery;
    }
    const cfg = this.cfg;
    const gp = firstPad(cfg?.id, this.pads());
    this.on = !!gp;
    this.name = gp ? String(gp.id) : '';
    if (!gp) return null;
    if (cfg?.axes && gp.id === cfg.id) {
      const v = {};
      for (const f of FUNCS) v[f] = readAxis(gp, cfg.axes[f]);
      return v;
    }
    if (gp.axes.length < 4) return null;
    // A standard pad reports a stick pushed up as negative; mode 2: the left stick
    // is throttle and rudder, the right one elevator and aileron.
    const a = (i) => rawAxis(gp, this.map[i]);
    return { yaw: clamp(a(0)), thr: clamp(-a(1)), roll: clamp(a(2)), pitch: clamp(-a(3)) };
  }
}

const clip40 = (text) => String(text).slice(0, 40);

/** Writes the menu's pad status line (when it exists) and returns its text. */
export function padStatus(pad, el = globalThis.document?.getElementById('pad-st'), store = localStore()) {
  const cfg = padConfig(store);
  let text = '연결 안 됨 — 키보드·화면 막대로도 됩니다';
  if (cfg?.id) text = `맞춤 저장됨 · ${clip40(cfg.id)}`;
  else if (pad.on) text = `연결됨 (기본 배치) · ${clip40(pad.name)}`;
  if (el) el.textContent = text;
  return text;
}

// ---- touch sticks -------------------------------------------------------------
// The knob travels 0.78 of the radius, so it stays inside the ring.
const TRAVEL = 0.78;

const coarsePointer = () => !!globalThis.matchMedia?.('(pointer: coarse)').matches;

export class Sticks {
  /** Decided once: a coarse primary pointer, or `touch` in the URL (for a mouse). */
  constructor(root, { coarse = coarsePointer(), params = urlParams() } = {}) {
    this.v = { ...CENTRED };
    this.on = !!root && (coarse || params.has('touch'));
    if (!this.on) return;
    root.classList.remove('hidden');
    root.ownerDocument.body.classList.add('touch');
    this.bind(root.querySelector('#st-l'), 'yaw', 'thr');
    this.bind(root.querySelector('#st-r'), 'roll', 'pitch');
  }

  bind(el, across, upDown) {
    const knob = el.querySelector('.knob');
    let follows = null;
    const apply = (e) => {
      const r = el.getBoundingClientRect();
      const R = r.width / 2;
      const reach = TRAVEL * R;
      let x = (e.clientX - (r.left + R)) / reach;
      let y = (e.clientY - (r.top + R)) / reach;
      const len = Math.hypot(x, y);
      if (len > 1) {
        x /= len;
        y /= len;
      }
      knob.style.transform = `translate(${x * reach}px, ${y * reach}px)`;
      this.v[across] = x;
      this.v[upDown] = -y;
    };
    el.addEventListener('pointerdown', (e) => {
      // The later finger takes the stick over; the captured pointer keeps steering
      // it when the finger slides off the circle.
      follows = e.pointerId;
      try {
        el.setPointerCapture(e.pointerId);
      } catch { /* a pointer already gone cannot be captured; it ends at once */ }
      apply(e);
    });
    el.addEventListener('pointermove', (e) => {
      if (e.pointerId === follows) apply(e);
    });
    const release = (e) => {
      if (e.pointerId !== follows) return;
      follows = null;
      knob.style.transform = '';
      this.v[across] = 0;
      this.v[upDown] = 0;
    };
    el.addEventListener('pointerup', release);
    el.addEventListener('pointercancel', release);
  }
}
