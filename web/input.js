// Pilot input: every source (keyboard, game pad, touch sticks) yields the same
// stick record {thr, yaw, pitch, roll} in mode-2 meaning, each in -1 … 1, and the
// controller merges them once per frame into the record the flight model reads.

export const STICKS = ['thr', 'yaw', 'pitch', 'roll'];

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

export class Keys {
  constructor(target = globalThis.window) {
    this.down = new Set();
    this.v = { thr: 0, yaw: 0, pitch: 0, roll: 0 };
    if (!target) return;
    target.addEventListener('keydown', (e) => {
      const code = e.code || '';
      // Arrows and Space fly the drone; they must never scroll the page or type a blank.
      if (code.startsWith('Arrow') || code === 'Space') e.preventDefault();
      if (code) this.down.add(code);
    });
    target.addEventListener('keyup', (e) => this.down.delete(e.code));
    // Another window holds the keyboard now and its key-ups will never reach us.
    target.addEventListener('blur', () => this.down.clear());
  }

  update(dt) {
    const held = this.down;
    const amplitude = held.has('ShiftLeft') || held.has('ShiftRight') ? 1 : KEY_AMPLITUDE;
    const next = {};
    for (const { stick, up, down } of KEY_AXES) {
      const target = ((held.has(up) ? 1 : 0) - (held.has(down) ? 1 : 0)) * amplitude;
      const reach = (target === 0 ? RATE_BACK : RATE_TOWARD) * dt;
      const cur = this.v[stick];
      next[stick] = cur + Math.max(-reach, Math.min(reach, target - cur));
    }
    this.v = next;
    return next;
  }
}

/**
 * Per stick the source deflected furthest wins, sign included; sources never add up,
 * and on a tie the earlier source (keyboard, then game pad, then touch) keeps it.
 */
export function merge(...vs) {
  const out = { thr: 0, yaw: 0, pitch: 0, roll: 0 };
  for (const v of vs) {
    if (!v) continue;
    for (const stick of STICKS) {
      const x = v[stick] ?? 0;
      if (typeof x === 'number' && Math.abs(x) > Math.abs(out[stick])) out[stick] = x;
    }
  }
  return out;
}
