// The practice guide's switch and the target ring the simulation module draws.
import { $ } from '../dom.js';
import { ringTarget, ringText } from '../guides.js';

export class Guide {
  constructor(cmd) {
    this.cmd = cmd;
    this.on = true;
    this.label = $('guide-t');
    this.button = $('guide-btn');
    this.ringSent = '';
    this.ringFrom = null; // the target the sent ring was written from
    // The latest hover point, kept across legs, items and runs for the turn legs.
    this.lastHover = null;
  }

  // Never in the full test; otherwise as the guide setting says.
  apply(kind, setting) {
    this.on = kind !== 'exam' && setting === '1';
    this.cmd(`guide:${this.on ? 1 : 0}`);
    this.label.textContent = this.on ? '도우미 켬' : '도우미 끔';
    this.button.classList.toggle('on', this.on);
  }

  // The ring command goes out only when the ring changes at two decimals.
  updateRing(exam, state) {
    const target = this.on ? ringTarget(exam, state, this) : null;
    // Most frames fly to the same target: no text to build for it.
    if (target === this.ringFrom || (target && this.ringFrom?.every((v, i) => v === target[i]))) return;
    this.ringFrom = target;
    const ring = ringText(target);
    if (ring === this.ringSent) return;
    this.ringSent = ring;
    this.cmd(`ring:${ring}`);
  }
}
