// The heads-up gauges and the labels of the arming and mode buttons.
import { $, setText } from '../dom.js';
import { hudTexts } from '../board.js';

export class Hud {
  constructor() {
    this.gauges = { alt: $('h-alt'), spd: $('h-spd'), yaw: $('h-yaw'), mode: $('h-mode'), wind: $('h-wind') };
    this.arm = $('arm');
    this.mode = $('mode');
    this.shown = null; // the state shown: frames between two states write nothing
    this.armed = undefined; // what the two buttons show
    this.atti = undefined;
  }

  update(state) {
    if (state === this.shown) return;
    this.shown = state;
    const t = hudTexts(state);
    for (const k in this.gauges) setText(this.gauges[k], t[k]);
    const armed = !!state.armed;
    if (armed !== this.armed) {
      this.armed = armed;
      this.arm.textContent = armed ? '⏹ 시동 끄기' : '🔑 시동';
      this.arm.classList.toggle('on', armed);
    }
    const atti = state.mode === 'atti';
    if (atti !== this.atti) {
      this.atti = atti;
      this.mode.textContent = `모드: ${atti ? '자세(ATTI)' : 'GPS'}`;
      this.mode.classList.toggle('on', atti);
    }
  }
}
