// The stick monitor: where the two sticks stand, as two dots in two boxes.
import { $, setStyle } from '../dom.js';

const place = (dot, left, top) => setStyle(dot, `left:${left}%;top:${top}%`);

export class StickMonitor {
  constructor() {
    this.el = $('stickmon');
    this.dots = [...this.el.querySelectorAll('i')];
  }

  // Hidden with the guide off, and beside touch sticks, whose knobs show the same.
  update(sticks, on) {
    this.el.classList.toggle('hidden', !on);
    if (!on) return;
    place(this.dots[0], 50 + 42 * sticks.yaw, 50 - 42 * sticks.thr);
    place(this.dots[1], 50 + 42 * sticks.roll, 50 - 42 * sticks.pitch);
  }
}
