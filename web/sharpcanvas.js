// A 2D canvas drawn in units of the size its page gives it (its width and height
// attributes), with a drawing buffer of as many pixels as it covers on the screen.
// Left at the page's size, browser zoom or a display scaled to 125 % or more would
// stretch the buffer over more device pixels than it has, and blur its lines and
// labels; what is drawn keeps its size in the units.
export class SharpCanvas {
  constructor(cv, onFit) {
    this.cv = cv;
    this.g = cv.getContext('2d');
    this.width = cv.width;
    this.height = cv.height;
    this.scale = 1; // buffer pixels per unit
    this.cssWidth = 0; // as the page last laid it out; 0 until then, and while hidden
    this.onFit = onFit;
    new ResizeObserver(([e]) => {
      const w = e.contentRect.width;
      if (!w) return;
      this.cssWidth = w;
      this.fit();
    }).observe(cv);
    // A new ratio at the same CSS size (Ctrl and + or −, a move to a denser
    // screen) is told by a media query on the current resolution, which fires
    // once it no longer holds.
    const watchResolution = () => {
      this.fit();
      globalThis.matchMedia?.(`(resolution: ${devicePixels()}dppx)`).addEventListener('change', watchResolution, { once: true });
    };
    watchResolution();
  }

  // Units per device pixel: how far a mark moves before it looks moved. Half a
  // unit until the page has laid the canvas out.
  get unitsPerPixel() {
    return this.cssWidth ? 1 / this.scale : 0.5;
  }

  fit() {
    if (!this.cssWidth) return;
    const scale = (this.cssWidth * devicePixels()) / this.width;
    const width = Math.max(1, Math.round(this.width * scale));
    const height = Math.max(1, Math.round(this.height * scale));
    if (width === this.cv.width && height === this.cv.height) return;
    // A new size clears the buffer and the context's transform.
    this.cv.width = width;
    this.cv.height = height;
    this.scale = width / this.width;
    this.g.setTransform(this.scale, 0, 0, this.scale, 0, 0);
    this.onFit();
  }
}

const devicePixels = () => globalThis.devicePixelRatio || 1;
