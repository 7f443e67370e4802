// The heads-up gauges and the labels of the arming and mode buttons.
import { $, setText, publishWidth } from '../dom.js';
import { HUD_GAUGES } from '../board.js';

export class Hud {
  constructor() {
    // Each gauge with the number it last showed (none yet): a state moves only some.
    this.gauges = Object.entries(HUD_GAUGES).map(([k, g]) => ({ el: $(`h-${k}`), of: g.of, text: g.text, v: NaN }));
    this.arm = $('arm');
    this.mode = $('mode');
    this.shown = null; // the state shown: frames between two states write nothing
    this.armed = undefined; // what the two buttons show
    this.atti = undefined;
    // The altitude bar beside the gauges and the task board keep clear by their width.
    publishWidth($('hud'), '--gauges');
  }

  update(state) {
    if (state === this.shown) return;
    this.shown = state;
    for (const g of this.gauges) {
      const v = g.of(state);
      if (v === g.v) continue;
      g.v = v;
      setText(g.el, g.text(v));
    }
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
