// The renderer in the real module on the bare page: what a broken renderer would
// get wrong on screen. Lit grass is green, the sun's shadows are darker than the
// lit ground beside them, the background shows the sky preset's colour exactly
// (it bypasses the tone curve), night is darker than day, and fog swallows the
// far end while the near grass stays green. Screenshots: build/e2e-shots/render-*.png.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from './lib/browser.js';
import { frame, frames, mean } from './scene-pixels.js';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SHOTS = path.join(repo, 'build/e2e-shots');
const SKIP = fs.existsSync(path.join(repo, 'build/web/simcore.js')) ? false : 'module not built';
const WAIT = 180_000;

const luma = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;
const rgb = (r, g, b) => [r, g, b].map((v) => Math.round(v * 255));
const near = (got, want, tol, what) =>
  assert.ok(got.every((v, i) => Math.abs(v - want[i]) <= tol), `${what}: ${got.map(Math.round)} is not ${want}`);

const sub = (a, b) => a.map((v, i) => v - b[i]);
const dot = (a, b) => a.reduce((acc, v, i) => acc + v * b[i], 0);
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
const norm = (a) => a.map((v) => v / Math.hypot(...a));

// World point -> fractions of the view, for the pilot's view at zoom 1: the eye
// 1.6 m up and 0.3 m behind the stand (at the origin), looking at `aim`, 50 deg
// vertical field of view.
function pilotView(aim, img) {
  const eye = [0, 1.6, 0.3];
  const f = norm(sub(aim, eye));
  const r = norm(cross(f, [0, 1, 0]));
  const u = cross(r, f);
  const k = 1 / Math.tan((25 * Math.PI) / 180);
  const aspect = img.width / img.height;
  return (p) => {
    const d = sub(p, eye);
    const z = dot(d, f);
    return [0.5 + (0.5 * k * dot(d, r)) / (z * aspect), 0.5 - (0.5 * k * dot(d, u)) / z];
  };
}

// The ground before the stand (below the fence rail, above the view's bottom edge).
const NEAR_GROUND = [0.05, 0.6, 0.95, 0.98];
const SKY = [0.0, 0.0, 0.2, 0.08];

describe('renderer on screen', { skip: SKIP }, () => {
  let b;
  let page;
  const shots = {};

  // One page for all presets: a sky command applies in the frame it is taken.
  async function show(sky, name = `pilot-${sky}`) {
    await page.evaluate((s) => window.cmd(`sky:${s}`), sky);
    await page.waitForFunction(() => window.droneCmds.length === 0, null, { timeout: WAIT });
    // One more frame, so the shot is of a frame drawn wholly under the preset.
    await frames(page, 1);
    shots[sky] = await frame(page);
    fs.mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SHOTS, `render-${name}.png`) });
    return shots[sky];
  }

  before(async () => {
    b = await openBrowser();
    page = await b.newPage('/test/bare.html');
    // The field is drawn a few frames after the first state, once the renderer has started.
    await page.waitForFunction(() => (window.bareLog?.fieldAt != null && window.bareLog.states.length > 0) || window.bareLog?.failed, null, { timeout: WAIT });
    assert.equal(await page.evaluate(() => window.bareLog.failed), null);
  });
  after(() => b?.close());

  test('day: the lit field is green under the preset sky colour', async () => {
    const img = await show('day');
    near(mean(img, SKY), rgb(0.62, 0.77, 0.93), 3, 'day background');
    const ground = mean(img, NEAR_GROUND);
    assert.ok(ground[1] > ground[0] + 15 && ground[1] > ground[2] + 30, `grass ${ground.map(Math.round)}`);
    assert.ok(luma(ground) > 110 && luma(ground) < 235, `lit grass neither dark nor clipped: ${luma(ground)}`);
  });

  // The airframe hovers over open grass before the stand; its cast shadow must be
  // darker than the same grass mirrored to its sunlit side. The shadow's place on
  // screen follows from the sun, the state and the pilot's view.
  test('day: the airframe\'s cast shadow is darker than the lit grass beside it', async () => {
    await page.evaluate(() => window.cmd('pos:0,1.5,-8'));
    await page.waitForFunction(() => Math.abs(window.lastState()?.z + 8) < 0.2, null, { timeout: WAIT });
    await frames(page, 12);  // the aim settles on the airframe
    const img = await frame(page);
    await page.screenshot({ path: path.join(SHOTS, 'render-pilot-shadow.png') });
    const s = await page.evaluate(() => window.lastState());
    const sun = norm(sub([0, 0, -25], [-25, 45, 10]));
    const hull = [s.x, s.y + 0.54, s.z];
    const t = hull[1] / -sun[1];
    const shade = [hull[0] + t * sun[0], 0, hull[2] + t * sun[2]];
    const lit = [2 * s.x - shade[0], 0, shade[2]];
    const view = pilotView([s.x, s.y + 0.55, s.z], img);
    const box = (p) => {
      const [x, y] = view(p);
      return [x - 0.006, y - 0.006, x + 0.006, y + 0.006];
    };
    const dark = luma(mean(img, box(shade)));
    const bright = luma(mean(img, box(lit)));
    assert.ok(dark < 0.8 * bright, `shadow ${dark.toFixed(1)} vs lit ${bright.toFixed(1)}`);
  });

  test('night: the background is the preset colour and the field is much darker than by day', async () => {
    const day = shots.day ?? (await show('day'));
    const img = await show('night');
    near(mean(img, SKY), rgb(0.05, 0.08, 0.16), 3, 'night background');
    const lit = luma(mean(day, NEAR_GROUND));
    const dark = luma(mean(img, NEAR_GROUND));
    assert.ok(dark < 0.6 * lit, `night ground ${dark.toFixed(1)} vs day ${lit.toFixed(1)}`);
    assert.ok(dark > 15, `night ground still visible: ${dark.toFixed(1)}`);
  });

  test('fog: the far end meets the fog colour while the near grass stays green', async () => {
    const img = await show('fog');
    const fogColour = rgb(0.79, 0.81, 0.83);
    near(mean(img, SKY), fogColour, 3, 'fog background');
    // The hills above the far trees lie beyond the fog's end: with fog they vanish
    // into the background, without it they stand out green-grey.
    const hills = mean(img, [0.35, 0.3, 0.65, 0.34]);
    near(hills, fogColour, 4, 'far hills in the fog');
    const ground = mean(img, NEAR_GROUND);
    assert.ok(ground[1] > ground[0] + 15, `near grass ${ground.map(Math.round)}`);
  });

  // A larger window or browser zoom gives the canvas a larger buffer; the scene's
  // own render targets must grow with it, or the old picture is stretched over the
  // new canvas and the horizon slides up. At the same shape the picture is the same:
  // each band across the view keeps its colour. Last: it keeps the size.
  test('a larger window: the sky and the ground stand where the new size puts them', async () => {
    const small = await show('day');
    await page.setViewportSize({ width: 1920, height: 1080 });
    await page.waitForFunction(() => document.getElementById('scene').width === 1920, null, { timeout: WAIT });
    const large = await show('day', 'pilot-day-large');
    assert.deepEqual([large.width, large.height], [1920, 1080]);
    for (let i = 0; i < 10; i++) {
      const band = [0, i / 10, 1, (i + 1) / 10];
      near(mean(large, band), mean(small, band), 8, `the band ${i / 10} to ${(i + 1) / 10} of the height`);
    }
  });
});

// Runs before the module: notes, per texture object, whether it has mipmaps and
// which anisotropy it was given.
function watchTextures() {
  const proto = WebGL2RenderingContext.prototype;
  const textures = new Map();
  let bound = null;
  window.__textures = textures;
  const bind = proto.bindTexture;
  proto.bindTexture = function (target, texture) {
    bound = texture;
    return bind.call(this, target, texture);
  };
  const note = (name, change) => {
    const original = proto[name];
    proto[name] = function (...args) {
      if (bound) textures.set(bound, { ...textures.get(bound), ...change(...args) });
      return original.apply(this, args);
    };
  };
  note('texImage2D', (target, level, format, width, height) => ({ width, height }));
  note('generateMipmap', () => ({ mipmaps: true }));
  note('texParameterf', (target, name, value) => (name === 0x84fe ? { anisotropy: value } : {}));
}

// The ground is seen at grazing angles from the stand; a texture left without
// anisotropic filtering smears into a flat colour a few metres out. Images are
// uploaded while the renderer starts, before its programs are linked.
test('every mipmapped image is filtered anisotropically where the context can', { skip: SKIP }, async () => {
  const b = await openBrowser();
  try {
    const page = await b.newPage();
    await page.addInitScript(watchTextures);
    await page.goto(`${b.base}/test/bare.html`);
    await page.waitForFunction(() => window.bareLog?.fieldAt != null || window.bareLog?.failed, null, { timeout: WAIT });
    const { offered, images } = await page.evaluate(() => ({
      offered: !!document.createElement('canvas').getContext('webgl2').getExtension('EXT_texture_filter_anisotropic'),
      images: [...window.__textures.values()].filter((t) => t.mipmaps && t.width > 1),
    }));
    assert.ok(images.length >= 3, `images: ${JSON.stringify(images)}`);
    for (const image of images) assert.equal(image.anisotropy, offered ? 4 : undefined, JSON.stringify(image));
  } finally {
    await b.close();
  }
});

// The discs over the rotors take their see-through shade from a material that
// changes after the start, as the rotors spin up: a renderer that sends materials
// to the GPU only once never shows them. Seen from behind, the four discs lie over
// the pad and the grass; the turning blades alone darken those places by a few per
// cent, the idling discs by several more.
test('arming shows the rotor discs darkening what is seen through them', { skip: SKIP }, async () => {
  const b = await openBrowser();
  try {
    const page = await b.newPage('/test/bare.html?cam=chase');
    await page.waitForFunction(() => (window.bareLog?.fieldAt != null && window.bareLog.states.length > 0) || window.bareLog?.failed, null, { timeout: WAIT });
    // The chase camera eases in behind the airframe.
    const t0 = await page.evaluate(() => window.lastState().t);
    await page.waitForFunction((until) => window.lastState().t >= until, t0 + 2.5, { timeout: WAIT });
    const discs = [[0.44, 0.455, 0.485, 0.485], [0.515, 0.455, 0.56, 0.485], [0.44, 0.495, 0.48, 0.53], [0.53, 0.495, 0.57, 0.53]];
    const light = (img) => discs.reduce((sum, box) => sum + luma(mean(img, box)), 0);
    const still = light(await frame(page));
    await page.evaluate(() => window.cmd('arm:1'));
    // On the ground at zero throttle the spin settles just above a third.
    await page.waitForFunction(() => window.lastState().spin > 0.33, null, { timeout: WAIT });
    await frames(page, 2);
    const spinning = light(await frame(page));
    await page.screenshot({ path: path.join(SHOTS, 'render-chase-armed.png') });
    assert.ok(spinning < 0.955 * still, `rotor places ${still.toFixed(0)} -> ${spinning.toFixed(0)}`);
  } finally {
    await b.close();
  }
});
