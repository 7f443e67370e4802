// The 3D view of the real module on the bare page: each camera and each sky, with
// pixel checks that a broken scene or renderer would fail. Screenshots stay in
// build/e2e-shots/scene-*.png.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { openBrowser } from './lib/browser.js';
import { shot, pixel, share, grass, ringYellow } from './scene-pixels.js';

const SKIP = fs.existsSync(new URL('../build/web/simcore.js', import.meta.url)) ? false : 'module not built';
const START = 120_000;

async function openBare(b, query = '') {
  const page = await b.newPage(`/test/bare.html${query}`);
  // The field is drawn a few frames after the first state, once the renderer has started.
  await page.waitForFunction(() => (window.bareLog?.fieldAt != null && window.bareLog.states.length > 0) || window.bareLog?.failed, null, { timeout: START });
  assert.equal(await page.evaluate(() => window.bareLog.failed), null);
  return page;
}

// Lets `seconds` of simulated time pass, so smoothed cameras settle.
async function settle(page, seconds = 2.5) {
  const t0 = await page.evaluate(() => window.lastState().t);
  await page.waitForFunction((until) => window.lastState().t >= until, t0 + seconds, { timeout: START });
}

async function view(page, name, ...commands) {
  await page.evaluate((c) => window.cmd(...c), commands);
  await settle(page);
  return shot(page, `scene-${name}`);
}

const spread = ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b);
const mean = ([r, g, b]) => (r + g + b) / 3;
const SKY = [0.5, 0.03];
const FIELD = [0.25, 0.8, 0.75, 0.97];
// What is not grass around the airframe on its pad, in the pilot's view.
const notGrass = (img) => share(img, [0.44, 0.4, 0.56, 0.6], (r, g, bl) => !grass(r, g, bl));

describe('exam-field views', { skip: SKIP }, () => {
  let b;
  let page;
  before(async () => {
    b = await openBrowser();
    page = await openBare(b);
  });
  after(() => b?.close());

  test('the pilot view shows the green field under a day sky, and a ring once asked for', async () => {
    const img = await view(page, 'pilot-day');
    const sky = pixel(img, ...SKY);
    assert.ok(sky[2] > sky[0] + 30 && sky[2] > 170, `day sky ${sky}`);
    assert.ok(share(img, FIELD, grass) > 0.6, 'the field in front of the stand is green');
    // A ring 4 m up short of the circle is seen from below, above the horizon.
    const centre = [0.3, 0.08, 0.7, 0.35];
    assert.equal(share(img, centre, ringYellow), 0, 'no ring before the command');

    const ringed = await view(page, 'pilot-ring', 'ring:0,4,-12,2');
    assert.ok(share(ringed, centre, ringYellow) > 0.005, 'the ring glows yellow ahead of the stand');
    const hidden = await view(page, 'pilot-ring-off', 'guide:0');
    assert.equal(share(hidden, centre, ringYellow), 0, 'guides off hides the ring');
    await view(page, 'pilot-ring-gone', 'guide:1', 'ring:');
  });

  test('zooming the pilot view enlarges the airframe on its pad', async () => {
    const wide = notGrass(await view(page, 'pilot-zoom-1'));
    const near = notGrass(await view(page, 'pilot-zoom-4', 'zoom:4'));
    await view(page, 'pilot-zoom-reset', 'zoom:0');
    assert.ok(near > wide * 1.8 && near > 0.4, `airframe share ${wide} -> ${near}`);
  });

  // Every notch counts, whatever its size; twelve of them take the view from
  // its widest to its nearest.
  test('the mouse wheel rolled away zooms the pilot view in, rolled back out again', async () => {
    const roll = (deltaY) => page.evaluate((dy) => {
      const scene = document.getElementById('scene');
      for (let i = 0; i < 12; i++) scene.dispatchEvent(new WheelEvent('wheel', { deltaY: dy, bubbles: true, cancelable: true }));
    }, deltaY);
    const wide = notGrass(await view(page, 'pilot-wheel-wide'));
    await roll(-3);
    const near = notGrass(await view(page, 'pilot-wheel-near'));
    await roll(100);
    const back = notGrass(await view(page, 'pilot-wheel-back'));
    assert.ok(near > wide * 1.8 && near > 0.4, `rolled away: airframe share ${wide} -> ${near}`);
    assert.ok(Math.abs(back - wide) < 0.02, `rolled back: airframe share ${wide} -> ${back}`);
  });

  test('the chase view has the airframe in the middle', async () => {
    const img = await view(page, 'chase', 'cam:chase');
    const middle = [0.42, 0.35, 0.58, 0.65];
    const notGrass = share(img, middle, (r, g, bl) => !grass(r, g, bl));
    assert.ok(notGrass > 0.08, `airframe pixels in the middle: ${notGrass}`);
    assert.ok(share(img, [0, 0.85, 1, 1], grass) > 0.6, 'the ground below is green');
  });

  test('the top view looks down on the field and the FPV view over the ground', async () => {
    const top = await view(page, 'top', 'cam:top');
    assert.ok(share(top, [0.2, 0.3, 0.8, 0.9], grass) > 0.5, 'mostly field from above');
    const fpv = await view(page, 'fpv', 'cam:fpv');
    assert.ok(share(fpv, [0, 0.6, 1, 1], grass) > 0.6, 'ground ahead of the nose');
    await view(page, 'back-to-pilot', 'cam:pilot');
  });

  test('each sky preset colours the background', async () => {
    const checks = {
      dusk: (c) => c[0] > 170 && c[0] > c[1] + 25 && c[1] > c[2] + 15,
      cloudy: (c) => spread(c) < 45 && mean(c) > 110 && mean(c) < 215,
      fog: (c) => spread(c) < 35 && mean(c) > 160,
      night: (c) => Math.max(...c) < 70 && c[2] > c[0],
      day: (c) => c[2] > c[0] + 30 && c[2] > 170,
      Dusk: (c) => c[2] > c[0] + 30 && c[2] > 170,  // names are exact: this is the day
    };
    for (const [name, ok] of Object.entries(checks)) {
      const img = await view(page, `sky-${name}`, `sky:${name}`);
      const sky = pixel(img, ...SKY);
      assert.ok(ok(sky), `${name} sky ${sky}`);
      if (name !== 'dusk') assert.ok(share(img, FIELD, grass) > 0.3, `${name}: the field is still green`);
    }
  });
});

describe('views chosen by the page URL', { skip: SKIP }, () => {
  let b;
  before(async () => { b = await openBrowser(); });
  after(() => b?.close());

  test('?cam=chase&sky=night starts behind the airframe under the night sky', async () => {
    const page = await openBare(b, '?cam=chase&sky=night');
    await settle(page);
    const img = await shot(page, 'scene-url-chase-night');
    const sky = pixel(img, ...SKY);
    assert.ok(Math.max(...sky) < 70 && sky[2] > sky[0], `night background ${sky}`);
    const middle = [0.42, 0.35, 0.58, 0.65];
    assert.ok(share(img, middle, (r, g, bl) => Math.max(r, g, bl) > 90) > 0.02, 'the lit airframe stands out');
  });
});
