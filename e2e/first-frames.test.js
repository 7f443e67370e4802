// The first frames of the real module on the bare page, as a learner would see
// them: the canvas left undrawn until the first state is out, the sky's colour
// while the renderer starts, then the whole field at once, never a scene half
// built in between. Every frame the module draws is read back,
// small, right after it is drawn; a contact sheet of them is kept in
// build/e2e-shots/first-frames.png.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openBrowser } from './lib/browser.js';
import { SHOTS } from './scene-pixels.js';

const SKIP = fs.existsSync(new URL('../build/web/simcore.js', import.meta.url)) ? false : 'module not built';
const W = 64;
const H = 36;

// Runs before the page's scripts: every animation-frame callback on the bare page
// is the module's frame, so the canvas read after it is the frame just drawn.
// Stops some frames after the field's first drawing.
function captureFrames({ width, height, after }) {
  const frames = [];
  window.__frames = frames;
  const small = document.createElement('canvas');
  small.width = width;
  small.height = height;
  const g = small.getContext('2d', { willReadFrequently: true });
  const capture = { left: after };  // frames still to read once the field is drawn
  window.__capture = capture;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((now) => {
    cb(now);
    const scene = document.getElementById('scene');
    if (capture.left === 0 || !scene?.width) return;
    g.drawImage(scene, 0, 0, width, height);
    frames.push(Array.from(g.getImageData(0, 0, width, height).data));
    if (window.bareLog?.fieldAt != null) capture.left--;
  });
}

const DAY_SKY = [0.62, 0.77, 0.93].map((v) => Math.round(v * 255));
const isBlank = (f) => f.every((v, i) => i % 4 === 3 || v === 0);
const isSky = (f) => f.every((v, i) => i % 4 === 3 || Math.abs(v - DAY_SKY[i % 4]) <= 3);
// Mean difference per channel between two frames.
const difference = (a, b) => a.reduce((s, v, i) => s + (i % 4 === 3 ? 0 : Math.abs(v - b[i])), 0) / (a.length * 0.75);

// The frames side by side, as a PNG a person can look at.
function contactSheet(page, frames, file) {
  return page.evaluate(({ list, width, height }) => {
    const per = 8;
    const c = document.createElement('canvas');
    c.width = width * per;
    c.height = height * Math.ceil(list.length / per);
    const g = c.getContext('2d');
    list.forEach((f, i) => g.putImageData(new ImageData(new Uint8ClampedArray(f), width, height),
      (i % per) * width, Math.floor(i / per) * height));
    return c.toDataURL('image/png').split(',')[1];
  }, { list: frames, width: W, height: H }).then((b64) => {
    fs.mkdirSync(SHOTS, { recursive: true });
    fs.writeFileSync(path.join(SHOTS, file), Buffer.from(b64, 'base64'));
  });
}

test('the first frames show nothing, then the sky, then the whole field at once', { skip: SKIP }, async () => {
  const b = await openBrowser();
  try {
    const page = await b.newPage();
    const settled = 12;
    await page.addInitScript(captureFrames, { width: W, height: H, after: settled });
    // The nose camera follows the parked airframe without smoothing, so every frame
    // of the field is the same picture; the others glide into place over the first frames.
    await page.goto(`${b.base}/test/bare.html?cam=fpv`);
    // Polled on a timer: a poll in an animation frame would be read as the module's.
    await page.waitForFunction(() => window.bareLog?.failed || window.__capture.left === 0,
      null, { timeout: 180_000, polling: 100 });
    assert.equal(await page.evaluate(() => window.bareLog.failed), null);
    const frames = await page.evaluate(() => window.__frames);
    await contactSheet(page, frames, 'first-frames.png');

    const whole = frames[frames.length - 1];
    const kinds = frames.map((f) => (isBlank(f) ? 'b' : isSky(f) ? 's' : difference(f, whole) < 2 ? 'F' : '?'));
    const sequence = kinds.join('');
    assert.match(sequence, /^b*s+F+$/, `frames (b undrawn, s sky, F whole field, ? anything else): ${sequence}; ` +
      `differences from the whole field: ${frames.map((f) => difference(f, whole).toFixed(1)).join(' ')}`);
    assert.ok(!isSky(whole), 'the field is drawn in the end');
  } finally {
    await b.close();
  }
});
