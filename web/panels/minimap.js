// The minimap: the field, the current target, the flown trail and the airframe.
import { $, element } from '../dom.js';
import { drawField, drawDrone, markerMoved, CanvasTrail, TrailLine } from '../fieldmap.js';
import { SharpCanvas } from '../sharpcanvas.js';

// Legs that fly to a point the map rings.
const TARGET_LEGS = new Set(['goto', 'takeoff', 'emergency', 'land']);

export class Minimap {
  constructor(course) {
    this.course = course;
    this.cv = $('map');
    this.sharp = new SharpCanvas(this.cv, () => this.fitted());
    this.g = this.sharp.g;
    this.field = null; // the field's picture under the marks, and its address
    this.fieldUrl = null;
    this.paintGround();
    // What the map was drawn from: a frame that shows the same draws nothing.
    this.tx = undefined;
    this.tz = undefined;
    this.trail = new CanvasTrail(this.P);
    this.trailLine = new TrailLine(this.trail);
    this.marker = undefined; // {px, py, yaw} drawn, null for none
  }

  // The field never changes: drawn once for each size of the buffer, it stands
  // under the canvas as its background, so that a drawing clears and draws only
  // the marks. Copied under them instead, it cost a frame that moved the marker
  // more than all the rest.
  paintGround() {
    const field = element('canvas');
    field.width = this.cv.width;
    field.height = this.cv.height;
    const g = field.getContext('2d');
    g.setTransform(this.sharp.scale, 0, 0, this.sharp.scale, 0, 0);
    ({ k: this.k, P: this.P } = drawField(g, this.sharp, this.course));
    this.field = field;
    field.toBlob((png) => {
      // A picture for a buffer since replaced is not shown.
      if (!png || field !== this.field) return;
      if (this.fieldUrl) URL.revokeObjectURL(this.fieldUrl);
      this.fieldUrl = URL.createObjectURL(png);
      this.cv.style.backgroundImage = `url(${this.fieldUrl})`;
    });
  }

  // The buffer took a new size, which cleared it: the field is drawn for it, and
  // the next frame draws the marks again.
  fitted() {
    this.paintGround();
    this.marker = undefined;
  }

  update(state, run) {
    const leg = run.exam?.leg;
    const target = leg && TARGET_LEGS.has(leg.do) && leg.tx !== undefined ? leg : null;
    const trailMoved = this.trail.follow(run.trail);
    const at = state ? this.P(state.x, state.z) : null;
    if (!trailMoved && target?.tx === this.tx && target?.tz === this.tz
      && (state ? !markerMoved(this.marker, at[0], at[1], state.yaw, this.sharp.unitsPerPixel) : this.marker === null)) return;
    this.tx = target?.tx;
    this.tz = target?.tz;
    this.marker = state ? { px: at[0], py: at[1], yaw: state.yaw } : null;
    const { g, P } = this;
    g.clearRect(0, 0, this.sharp.width, this.sharp.height);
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
    if (state) drawDrone(g, at[0], at[1], state.yaw, this.sharp.scale);
  }
}
