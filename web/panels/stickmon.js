// The stick monitor: where the two sticks stand, as two dots in two boxes.
import { $, setStyle } from '../dom.js';
import { STICKS } from '../input.js';

const place = (dot, left, top) => setStyle(dot, `left:${left}%;top:${top}%`);

export class StickMonitor {
  constructor() {
    this.el = $('stickmon');
    this.dots = [...this.el.querySelectorAll('i')];
    this.on = undefined; // shown or not, and the sticks last placed: unchanged, nothing is written
    this.shown = null;
  }

  // Hidden with the guide off, and beside touch sticks, whose knobs show the same.
  update(sticks, on) {
    if (on !== this.on) {
      this.on = on;
      this.el.classList.toggle('hidden', !on);
    }
    if (!on || (this.shown && STICKS.every((k) => sticks[k] === this.shown[k]))) return;
    this.shown = { ...sticks };
    place(this.dots[0], 50 + 42 * sticks.yaw, 50 - 42 * sticks.thr);
    place(this.dots[1], 50 + 42 * sticks.roll, 50 - 42 * sticks.pitch);
  }
}
