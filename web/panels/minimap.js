// The minimap: the field, the current target, the flown trail and the airframe.
import { $, element } from '../dom.js';
import { drawField, drawDrone, markerMoved, CanvasTrail, TrailLine } from '../fieldmap.js';

// Legs that fly to a point the map rings.
const TARGET_LEGS = new Set(['goto', 'takeoff', 'emergency', 'land']);

export class Minimap {
  constructor(course) {
    this.cv = $('map');
    this.g = this.cv.getContext('2d');
    // The field never changes: drawn once, it stands under the canvas as its
    // background, so that a drawing clears and draws only the marks. Copied under
    // them instead, it cost a frame that moved the marker more than all the rest.
    const field = element('canvas');
    field.width = this.cv.width;
    field.height = this.cv.height;
    ({ k: this.k, P: this.P } = drawField(field.getContext('2d'), field, course));
    field.toBlob((png) => {
      if (png) this.cv.style.backgroundImage = `url(${URL.createObjectURL(png)})`;
    });
    // What the map was drawn from: a frame that shows the same draws nothing.
    this.tx = undefined;
    this.tz = undefined;
    this.trail = new CanvasTrail(this.P);
    this.trailLine = new TrailLine(this.trail);
    this.marker = undefined; // {px, py, yaw} drawn, null for none
    // A marker that moves less than a device pixel looks the same: it is drawn
    // again once it would stand that far elsewhere. Canvas px per device pixel,
    // from the size the page lays the canvas out at; half a canvas px until then.
    this.still = 0.5;
    new ResizeObserver(([e]) => {
      const w = e.contentRect.width;
      if (w) this.still = this.cv.width / (w * (globalThis.devicePixelRatio || 1));
    }).observe(this.cv);
  }

  update(state, run) {
    const leg = run.exam?.leg;
    const target = leg && TARGET_LEGS.has(leg.do) && leg.tx !== undefined ? leg : null;
    const trailMoved = this.trail.follow(run.trail);
    const at = state ? this.P(state.x, state.z) : null;
    if (!trailMoved && target?.tx === this.tx && target?.tz === this.tz
      && (state ? !markerMoved(this.marker, at[0], at[1], state.yaw, this.still) : this.marker === null)) return;
    this.tx = target?.tx;
    this.tz = target?.tz;
    this.marker = state ? { px: at[0], py: at[1], yaw: state.yaw } : null;
    const { g, P } = this;
    g.clearRect(0, 0, this.cv.width, this.cv.height);
    if (target) {
      g.strokeStyle = '#fde68a';
      g.lineWidth = 2;
      g.beginPath();
      g.arc(...P(target.tx, target.tz), Math.max(4, this.k), 0, Math.PI * 2);
      g.stroke();
    }
    if (this.trail.pts.length > 2) {
      g.strokeStyle = 'rgba(253,230,138,0.6)';
      g.lineWidth = 1.2;
      this.trailLine.stroke(g);
    }
    if (state) drawDrone(g, at[0], at[1], state.yaw);
  }
}
