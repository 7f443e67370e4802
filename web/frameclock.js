// A display frame's time step. Frames further apart (a hidden or slow page) count
// as 0.1 s for the keyboard sticks and the flight time. A frame's time stamp is
// when the browser began it, which for the first frame can be before the clock
// was made (the page was still busy starting): that step counts as no time, since
// a negative one would push the keyboard sticks away from the centre.
const STEP_MAX_S = 0.1;

export class FrameClock {
  constructor(now) {
    this.prev = now;
  }

  step(now) {
    const dt = Math.min(STEP_MAX_S, Math.max(0, (now - this.prev) / 1000));
    this.prev = now;
    return dt;
  }
}
