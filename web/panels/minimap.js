// The minimap: the field, the current target, the flown trail and the airframe.
import { $, element } from '../dom.js';
import { drawField, drawDrone } from '../fieldmap.js';

// Legs that fly to a point the map rings.
const TARGET_LEGS = new Set(['goto', 'takeoff', 'emergency', 'land']);

export class Minimap {
  constructor(course) {
    this.cv = $('map');
    this.g = this.cv.getContext('2d');
    // The field never changes: drawn once, then copied under each frame's marks.
    this.field = element('canvas');
    this.field.width = this.cv.width;
    this.field.height = this.cv.height;
    ({ k: this.k, P: this.P } = drawField(this.field.getContext('2d'), this.field, course));
    this.shown = []; // what the map was drawn from: frames between two states draw nothing
  }

  update(state, run) {
    const leg = run.exam?.leg;
    const target = leg && TARGET_LEGS.has(leg.do) && leg.tx !== undefined ? leg : null;
    const trail = run.trail;
    // The trail only grows at its end (and drops its oldest point then).
    const from = [state, target?.tx, target?.tz, trail, trail.length, trail[trail.length - 1]];
    if (from.every((v, i) => v === this.shown[i])) return;
    this.shown = from;
    const { g, P } = this;
    g.clearRect(0, 0, this.cv.width, this.cv.height);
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
    if (state) drawDrone(g, P, state.x, state.z, state.yaw);
  }
}
