// Screenshots of the bare page as pixels: a small PNG reader (8-bit RGB/RGBA, not
// interlaced, as Chromium writes them) and colour tests on regions of the view;
// and the scene canvas's own frames, without the page's panels over it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const SHOTS = path.join(repo, 'build/e2e-shots');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function readPng(buf) {
  let pos = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unsupported PNG');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error(`unsupported PNG colour type ${data[9]}`);
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride);
  const row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      const pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      row[i] = (src[i] + pred) & 255;
    }
    row.copy(prev);
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) px[(y * width + x) * 4 + k] = row[x * channels + k];
      px[(y * width + x) * 4 + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
  }
  return { width, height, px };
}

// Takes a screenshot of the page, keeps it under build/e2e-shots for a person to
// look at, and returns it as pixels.
export async function shot(page, name) {
  const buf = await page.screenshot();
  fs.mkdirSync(SHOTS, { recursive: true });
  fs.writeFileSync(path.join(SHOTS, `${name}.png`), buf);
  return readPng(buf);
}

export function pixel(img, fx, fy) {
  const x = Math.min(img.width - 1, Math.round(fx * img.width));
  const y = Math.min(img.height - 1, Math.round(fy * img.height));
  const i = (y * img.width + x) * 4;
  return [img.px[i], img.px[i + 1], img.px[i + 2]];
}

// Share of the pixels in a box (fractions of the view) that pass the test.
export function share(img, box, test) {
  const [x0, y0, x1, y1] = box.map((f, i) => Math.round(f * (i % 2 ? img.height : img.width)));
  let hits = 0, all = 0;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const i = (y * img.width + x) * 4;
      if (test(img.px[i], img.px[i + 1], img.px[i + 2])) hits++;
      all++;
    }
  }
  return hits / all;
}

export const grass = (r, g, b) => g > r + 8 && g > b + 8;
// The target ring's glowing yellow; the orange marker cones stay outside it.
export const ringYellow = (r, g, b) => r > 170 && g > 0.75 * r && b < 0.6 * g;

// The whole canvas as RGBA bytes, read in an animation-frame callback queued
// after the module's, so it is the frame just drawn. Sent as base64: a plain
// array of a 720p frame is millions of JSON numbers.
export async function frame(page) {
  const { width, height, b64 } = await page.evaluate(() => new Promise((done) => {
    requestAnimationFrame(() => {
      const scene = document.getElementById('scene');
      const c = document.createElement('canvas');
      c.width = scene.width;
      c.height = scene.height;
      const g = c.getContext('2d');
      g.drawImage(scene, 0, 0);
      const bytes = g.getImageData(0, 0, c.width, c.height).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      done({ width: c.width, height: c.height, b64: btoa(text) });
    });
  }));
  return { width, height, data: Buffer.from(b64, 'base64') };
}

// Lets n frames of the module pass.
export const frames = (page, n) => page.evaluate((count) => new Promise((done) => {
  let left = count;
  const tick = () => (--left > 0 ? requestAnimationFrame(tick) : done());
  requestAnimationFrame(tick);
}), n);

// Mean colour (0..255) of a region given in fractions of the view.
export function mean(img, [x0, y0, x1, y1]) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = Math.floor(y0 * img.height); y < Math.floor(y1 * img.height); y++) {
    for (let x = Math.floor(x0 * img.width); x < Math.floor(x1 * img.width); x++) {
      const i = (y * img.width + x) * 4;
      for (let c = 0; c < 3; c++) sum[c] += img.data[i + c];
      n++;
    }
  }
  return sum.map((s) => s / n);
}
