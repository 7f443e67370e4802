// The minimap: the field, the current target, the flown trail and the airframe.
import { $, element } from '../dom.js';
import { drawField, drawDrone, markerMoved } from '../fieldmap.js';

// Legs that fly to a point the map rings.
const TARGET_LEGS = new Set(['goto', 'takeoff', 'emergency', 'land']);

const canvasLike = (cv) => {
  const c = element('canvas');
  c.width = cv.width;
  c.height = cv.height;
  return c;
};

export class Minimap {
  constructor(course) {
    this.cv = $('map');
    this.g = this.cv.getContext('2d');
    // The field never changes: drawn once. Under the marker lies a layer of the
    // field with the target and the trail, drawn again only when one of those
    // changes; a frame that moves the marker only copies it.
    this.field = canvasLike(this.cv);
    ({ k: this.k, P: this.P } = drawField(this.field.getContext('2d'), this.field, course));
    this.under = canvasLike(this.cv);
    this.ug = this.under.getContext('2d');
    // What the layer and the marker were drawn from: a frame that shows the same
    // draws nothing. The trail only grows at its end (and drops its oldest point then).
    this.tx = undefined;
    this.tz = undefined;
    this.trail = null;
    this.trailN = 0;
    this.trailEnd = undefined;
    this.marker = undefined; // {px, py, yaw} drawn, null for none
  }

  update(state, run) {
    const leg = run.exam?.leg;
    const target = leg && TARGET_LEGS.has(leg.do) && leg.tx !== undefined ? leg : null;
    const layered = this.drawUnder(target, run.trail);
    const at = state ? this.P(state.x, state.z) : null;
    if (!layered && (state ? !markerMoved(this.marker, at[0], at[1], state.yaw) : this.marker === null)) return;
    const { g, cv } = this;
    g.clearRect(0, 0, cv.width, cv.height);
    g.drawImage(this.under, 0, 0);
    this.marker = state ? { px: at[0], py: at[1], yaw: state.yaw } : null;
    if (state) drawDrone(g, at[0], at[1], state.yaw);
  }

  // Draws the layer again when the target or the trail changed; answers whether it did.
  drawUnder(target, trail) {
    const end = trail[trail.length - 1];
    if (target?.tx === this.tx && target?.tz === this.tz && trail === this.trail && trail.length === this.trailN
      && end === this.trailEnd) return false;
    this.tx = target?.tx;
    this.tz = target?.tz;
    this.trail = trail;
    this.trailN = trail.length;
    this.trailEnd = end;
    const { ug: g, P } = this;
    g.clearRect(0, 0, this.under.width, this.under.height);
    g.drawImage(this.field, 0, 0);
    if (target) {
      g.strokeStyle = '#fde68a';
      g.lineWidth = 2;
      g.beginPath();
      g.arc(...P(target.tx, target.tz), Math.max(4, this.k), 0, Math.PI * 2);
      g.stroke();
    }
    if (trail.length > 1) {
      g.strokeStyle = 'rgba(253,230,138,0.6)';
      g.lineWidth = 1.2;
      g.beginPath();
      g.moveTo(...P(...trail[0]));
      for (const p of trail) g.lineTo(...P(...p));
      g.stroke();
    }
    return true;
  }
}
