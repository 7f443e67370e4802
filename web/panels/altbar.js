// The altitude bar: the airframe's height on a scale, with the band to hold.
import { $, element, setText, setStyle, publishWidth } from '../dom.js';
import { wantAlt, scaleTop, scaleLabels, barOffset } from '../guides.js';
import { fix1 } from '../board.js';

// The mark's offset from the bar's top, px, on a grid of a quarter pixel: a height
// that moves it less writes nothing.
const NOW_GRID_PX = 0.25;

export class AltitudeBar {
  constructor(tolerance) {
    this.alt = tolerance; // half the band's height, m
    this.el = $('altbar');
    this.scale = this.el.querySelector('.scale');
    this.band = this.el.querySelector('.band');
    this.now = this.el.querySelector('.now');
    this.top = 0; // the scale as last built: its top in metres and the bar's height
    this.builtH = 0;
    this.shownH = undefined; // the bar's height when last shown, px
    this.on = undefined; // shown or not, and the heights last drawn: an unchanged frame writes nothing
    this.at = undefined;
    this.y = undefined;
    this.want = undefined;
    this.bad = undefined;
    // Reading the height in the frame would force a layout every frame. Hidden, the
    // bar measures 0: the last shown height stands until it shows again.
    new ResizeObserver(([e]) => {
      if (e.contentRect.height) this.shownH = e.contentRect.height;
    }).observe(this.el);
    // The task board keeps clear of the reading beside the mark.
    publishWidth(this.now.firstElementChild, '--alt-reading');
  }

  // Shown while the guide is on and the airframe is off the ground.
  update(state, exam, guideOn) {
    const on = guideOn && !!state && !state.landed;
    if (on !== this.on) {
      this.on = on;
      this.el.classList.toggle('hidden', !on);
    }
    if (on) this.draw(state, exam);
  }

  draw(state, exam) {
    const want = wantAlt(exam, state);
    const top = scaleTop(state.y, want);
    // Until the observer first reports, the height is read once, right after showing.
    this.shownH ??= this.el.clientHeight;
    const H = this.shownH;
    const rescaled = top !== this.top || H !== this.builtH;
    if (rescaled) {
      this.top = top;
      this.builtH = H;
      const labels = [];
      for (const v of scaleLabels(top)) {
        const s = element('span', String(v));
        s.style.top = `${barOffset(v, top, H)}px`;
        labels.push(s);
      }
      this.scale.replaceChildren(...labels);
    }
    const bandMoved = rescaled || want !== this.want;
    if (bandMoved) {
      this.want = want;
      this.band.classList.toggle('hidden', want === null);
      if (want !== null) {
        const y0 = barOffset(want + this.alt, top, H);
        setStyle(this.band, `top:${y0}px;height:${barOffset(want - this.alt, top, H) - y0}px`);
      }
    }
    const at = Math.round(barOffset(state.y, top, H) / NOW_GRID_PX) * NOW_GRID_PX;
    if (at !== this.at) {
      this.at = at;
      setStyle(this.now, `top:${at}px`);
    }
    if (state.y === this.y && !bandMoved) return;
    this.y = state.y;
    const bad = want !== null && Math.abs(state.y - want) > this.alt;
    if (bad !== this.bad) {
      this.bad = bad;
      this.now.classList.toggle('bad', bad);
    }
    setText(this.now.firstElementChild, `${fix1(state.y)}m`);
  }
}
