// A display frame's time step. Frames further apart (a hidden or slow page) count
// as 0.1 s for the keyboard sticks and the flight time.
const STEP_MAX_S = 0.1;

export class FrameClock {
  constructor(now) {
    this.prev = now;
  }

  step(now) {
    const dt = Math.min(STEP_MAX_S, (now - this.prev) / 1000);
    this.prev = now;
    return dt;
  }
}
