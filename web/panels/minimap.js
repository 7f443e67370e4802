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
  }

  update(state, run) {
    const { g, P } = this;
    g.clearRect(0, 0, this.cv.width, this.cv.height);
    g.drawImage(this.field, 0, 0);
    const leg = run.exam?.leg;
    if (leg && TARGET_LEGS.has(leg.do) && leg.tx !== undefined) {
      g.strokeStyle = '#fde68a';
      g.lineWidth = 2;
      g.beginPath();
      g.arc(...P(leg.tx, leg.tz), Math.max(4, this.k), 0, Math.PI * 2);
      g.stroke();
    }
    const trail = run.trail;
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
