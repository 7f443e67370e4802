// Top-down drawings of the test field on a 2D canvas: the minimap and the replay.
// Field x grows to the right and z downward, so the far end is at the top.
import { wrap } from './exam.js';

export const COLORS = ['#60a5fa', '#f472b6', '#facc15', '#34d399', '#a78bfa', '#fb923c', '#22d3ee', '#f87171'];

// Scale (px per m) and projection that fit the field into a canvas buffer, with
// room for the labels at the top and bottom.
export function fieldView(cv, co) {
  const W = cv.width;
  const H = cv.height;
  const [x0, z0] = co.field.min;
  const [x1, z1] = co.field.max;
  const k = Math.min((W - 16) / (x1 - x0), (H - 24) / (z1 - z0));
  const ox = W / 2 - ((x0 + x1) / 2) * k;
  const oy = 12 + (H - 24) / 2 - ((z0 + z1) / 2) * k;
  return { k, P: (x, z) => [ox + x * k, oy + z * k] };
}

export function drawField(g, cv, co) {
  const view = fieldView(cv, co);
  const { k, P } = view;
  g.clearRect(0, 0, cv.width, cv.height);
  g.strokeStyle = 'rgba(203,213,225,0.6)';
  g.lineWidth = 1;
  const [fx, fz] = P(...co.field.min);
  const [gx, gz] = P(...co.field.max);
  g.strokeRect(fx, fz, gx - fx, gz - fz);
  const [cx, cz] = P(...co.circle.center);
  g.beginPath();
  g.arc(cx, cz, co.circle.r * k, 0, Math.PI * 2);
  g.stroke();
  const { A, E } = co.points;
  if (A && E) {
    g.setLineDash([3, 3]);
    g.beginPath();
    g.moveTo(...P(...A));
    g.lineTo(...P(...E));
    g.stroke();
    g.setLineDash([]);
  }
  g.font = `bold ${Math.floor(Math.max(11, 1.4 * k))}px sans-serif`;
  for (const [name, at] of Object.entries(co.points)) {
    const [px, py] = P(...at);
    g.fillStyle = '#ff6a13';
    g.beginPath();
    g.arc(px, py, 2.5, 0, Math.PI * 2);
    g.fill();
    g.fillStyle = '#e2e8f0';
    g.fillText(name, px + 4, py - 3);
  }
  for (const [name, pad] of Object.entries(co.pads)) {
    const [px, py] = P(...pad.at);
    const side = pad.size * k;
    g.fillStyle = 'rgba(47,90,60,0.9)';
    g.fillRect(px - side / 2, py - side / 2, side, side);
    g.strokeStyle = '#f8fafc';
    g.strokeRect(px - side / 2, py - side / 2, side, side);
    g.fillStyle = '#e2e8f0';
    g.fillText(name, px + side / 2 + 2, py + 4);
  }
  const [px, py] = P(...co.pilot);
  g.fillStyle = '#60a5fa';
  g.fillRect(px - 3, py - 4, 6, 4);
  g.fillText('P', px + 5, py);
  return view;
}

// The airframe marker at canvas point (px, py); canvas angles turn clockwise, so
// yaw +90 (facing left) points the nose left. `scale` is the transform the canvas
// is drawn with (buffer pixels per unit), which the marker leaves as it found it.
const NOSE_PX = 7;
export function drawDrone(g, px, py, yaw, scale = 1) {
  // One transform set and reset rather than saved, moved, turned and restored: the
  // same matrix for far fewer calls, on a path the minimap takes in most frames.
  const a = (-yaw * Math.PI) / 180;
  const cos = scale * Math.cos(a);
  const sin = scale * Math.sin(a);
  g.setTransform(cos, sin, -sin, cos, scale * px, scale * py);
  g.fillStyle = '#ef4444';
  g.beginPath();
  g.moveTo(0, -NOSE_PX);
  g.lineTo(5, 5);
  g.lineTo(-5, 5);
  g.closePath();
  g.fill();
  g.setTransform(scale, 0, 0, scale, 0, 0);
}

// Whether the marker at (px, py) facing yaw would stand a `still` px or more
// elsewhere, its nose included, than the one `drawn` {px, py, yaw} (null for
// none). Compared with the marker drawn, not with the last frame's, so a slow
// drift is drawn once it adds up.
export function markerMoved(drawn, px, py, yaw, still) {
  if (!drawn) return true;
  const noseShift = Math.abs(wrap(yaw - drawn.yaw)) * (Math.PI / 180) * NOSE_PX;
  return Math.abs(px - drawn.px) >= still || Math.abs(py - drawn.py) >= still || noseShift >= still;
}

// A trail of field points [x, z] as canvas points, kept in step with it: a trail
// only grows at its end and drops its oldest points, so only those are projected,
// not the whole trail in every frame it changes. `pts` is flat: x0, y0, x1, y1 …
export class CanvasTrail {
  constructor(P) {
    this.P = P;
    this.trail = null; // the trail followed, its length and last point when last in step
    this.n = 0;
    this.end = undefined;
    this.pts = [];
    this.cut = 0; // points dropped from the start of `pts` so far
  }

  // Brings the points in step with `trail`; answers whether they changed.
  follow(trail) {
    const n = trail.length;
    const end = trail[n - 1];
    if (trail === this.trail && n === this.n && end === this.end) return false;
    // Where the points kept end in the trail now; from the start if it is another.
    let k = n;
    if (trail !== this.trail || this.end === undefined) k = 0;
    else while (k > 0 && trail[k - 1] !== this.end) k--;
    if (k === 0) this.pts = [];
    const dropped = this.pts.length / 2 - k;
    if (dropped > 0) {
      this.pts.splice(0, 2 * dropped);
      this.cut += dropped;
    }
    for (let i = k; i < n; i++) this.pts.push(...this.P(trail[i][0], trail[i][1]));
    this.trail = trail;
    this.n = n;
    this.end = end;
    return true;
  }
}

// The line through a CanvasTrail's points as one path that grows with the trail:
// a trail of hundreds of points is then one call in every frame it is drawn, not
// one per point. Made anew once the trail drops points from its start or starts
// over. Where there is no Path2D the points are traced on the context each time.
export class TrailLine {
  constructor(trail) {
    this.trail = trail;
    this.pts = null; // the points and their cut the path was made along, and how many it has
    this.cut = 0;
    this.n = 0;
    this.path = null;
  }

  // Strokes the line on g with g's stroke style.
  stroke(g) {
    const { pts, cut } = this.trail;
    if (typeof Path2D !== 'function') {
      g.beginPath();
      trace(g, pts, 0);
      g.stroke();
      return;
    }
    if (pts !== this.pts || cut !== this.cut) {
      this.pts = pts;
      this.cut = cut;
      this.n = 0;
      this.path = new Path2D();
    }
    trace(this.path, pts, this.n);
    this.n = pts.length;
    g.stroke(this.path);
  }
}

// The line from the point at flat index `from` on: a path that is begun moves to
// the first point, then runs through every point, that first one too.
function trace(path, pts, from) {
  if (from === 0) path.moveTo(pts[0], pts[1]);
  for (let i = from; i < pts.length; i += 2) path.lineTo(pts[i], pts[i + 1]);
}

// Number of track rows shown for a scrub fraction 0..1.
export function replayCount(rows, upto) {
  return Math.max(1, Math.round(rows * upto));
}

// The flown track up to a fraction, coloured by item, with every fault mark, on a
// canvas of the size `cv` drawn at `scale` buffer pixels per unit.
// Returns the row the marker stands on, or null without a track.
export function drawReplay(g, cv, co, rec, marks, upto = 1, scale = 1) {
  const { P } = drawField(g, cv, co);
  const n = replayCount(rec.length, upto);
  g.lineWidth = 2;
  for (let i = 1; i < n && i < rec.length; i++) {
    g.strokeStyle = COLORS[rec[i][5] % COLORS.length];
    g.beginPath();
    g.moveTo(...P(rec[i - 1][1], rec[i - 1][3]));
    g.lineTo(...P(rec[i][1], rec[i][3]));
    g.stroke();
  }
  g.strokeStyle = '#ef4444';
  for (const [x, z] of marks) {
    const [px, py] = P(x, z);
    g.beginPath();
    g.moveTo(px - 5, py - 5);
    g.lineTo(px + 5, py + 5);
    g.moveTo(px + 5, py - 5);
    g.lineTo(px - 5, py + 5);
    g.stroke();
  }
  const row = rec[n - 1];
  if (!row) return null;
  drawDrone(g, ...P(row[1], row[3]), row[4], scale);
  return row;
}
