// The stick monitor: where the two sticks stand, as two dots in two boxes.
import { $ } from '../dom.js';

// A dot's place in % of its box, on a grid of half a per cent (under half a pixel
// of the box): a stick that moves less writes nothing, and a centred stick stands
// exactly in the middle.
const GRID = 0.5;
const at = (v) => Math.round((50 + 42 * v) / GRID) * GRID;

export class StickMonitor {
  constructor() {
    this.el = $('stickmon');
    this.dots = [...this.el.querySelectorAll('i')];
    this.on = undefined; // shown or not, and where each dot was placed: unchanged, nothing is written
    this.placed = this.dots.map(() => ({ left: undefined, top: undefined }));
  }

  // Hidden with the guide off, and beside touch sticks, whose knobs show the same.
  update(sticks, on) {
    if (on !== this.on) {
      this.on = on;
      this.el.classList.toggle('hidden', !on);
    }
    if (!on) return;
    this.place(0, at(sticks.yaw), at(-sticks.thr));
    this.place(1, at(sticks.roll), at(-sticks.pitch));
  }

  // Each side apart: most frames move one stick of a pair, if any.
  place(i, left, top) {
    const p = this.placed[i];
    const { style } = this.dots[i];
    if (left !== p.left) {
      p.left = left;
      style.left = `${left}%`;
    }
    if (top !== p.top) {
      p.top = top;
      style.top = `${top}%`;
    }
  }
}
