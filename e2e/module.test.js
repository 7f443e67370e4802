// The simulation module in Chromium, driven only through the window properties
// the trainer page uses (the bare page /test/bare.html, which carries the desktop
// host's script policy: no eval, so the module must start without it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { openBrowser } from './lib/browser.js';

const STATE_KEYS = ['armed', 'hard', 'landed', 'mode', 'pitch', 'roll', 'spin', 't', 'vx', 'vy', 'vz', 'wind',
  'x', 'y', 'yaw', 'z'];
const SHIPPED_NAME = '1종 무인멀티콥터 (연습 기체)';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

// The bare page, with `overrides` (a function run in the page before its scripts)
// setting window.bareOverrides, and the errors it is meant to report.
async function openBare({ query = '', overrides, arg, expectErrors } = {}) {
  const page = await browser.newPage(undefined, { expectErrors });
  // Small: software GL draws every pixel on the CPU, and these tests look at one.
  await page.setViewportSize({ width: 320, height: 180 });
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  if (overrides) await page.addInitScript(overrides, arg);
  await page.goto(`${browser.base}/test/bare.html${query}`);
  return { page, errors };
}

const started = (page) => page.waitForFunction(() => bareLog.started || bareLog.failed !== null);
const stateCount = (page) => page.evaluate(() => bareLog.states.length);
async function moreStates(page, n = 3) {
  const now = await stateCount(page);
  await page.waitForFunction((want) => bareLog.states.length >= want, now + n);
}
const until = (page, fn, arg) => page.waitForFunction(fn, arg, { timeout: 20000 });

test('states come at most every 0.05 s, keys in byte order, after one droneReady', async () => {
  const { page } = await openBare();
  await started(page);
  await page.waitForFunction(() => bareLog.states.length >= 12);
  const log = await page.evaluate(() => bareLog);
  assert.equal(log.started, true);
  assert.equal(log.ready.length, 1);
  assert.equal(log.readyBeforeFirstState, 1);
  const ready = JSON.parse(log.ready[0]);
  assert.deepEqual(Object.keys(ready.spec),
    ['climb', 'descent', 'drag', 'gps_speed', 'max_tilt', 'name', 'span', 'yaw_rate']);
  assert.equal(ready.spec.name, SHIPPED_NAME);
  assert.match(log.ready[0], /"span":1\.600000023841858/);

  const gaps = log.arrivals.slice(1).map((t, i) => t - log.arrivals[i]);
  // Measured on the frames' time stamps, which the module adds up; the slack is
  // only for the float sums.
  assert.ok(Math.min(...gaps) >= 49.9, `gaps ${gaps}`);
  for (const text of log.states) {
    assert.deepEqual([...text.matchAll(/"(\w+)":/g)].map((m) => m[1]), STATE_KEYS, text);
    const s = JSON.parse(text);
    assert.equal(s.mode, 'gps');
    assert.deepEqual([s.x, s.y, s.z, s.armed, s.landed], [0, 0, -15, false, true]);
  }
  await page.close();
});

test('arm:1 and throttle lift the airframe, and it lands again', async () => {
  const { page } = await openBare();
  await started(page);
  await page.evaluate(() => { cmd('arm:1'); droneIn.thr = 1; });
  await until(page, () => { const s = lastState(); return s && s.y > 2 && !s.landed && s.armed && s.vy > 0; });
  await page.evaluate(() => { droneIn.thr = -1; });
  await until(page, () => { const s = lastState(); return s.landed && s.y === 0; });
  const s = await page.evaluate(() => lastState());
  assert.equal(s.armed, true);
  assert.ok(s.hard > 0.05, `touchdown at ${s.hard} m/s`);
  // The page's own JSON writes every number of the flight as the module wrote it.
  const texts = await page.evaluate(() => [...bareLog.ready, ...bareLog.states]);
  for (const text of texts) assert.equal(JSON.stringify(JSON.parse(text)), text);
  await page.close();
});

// Placed in still air 10 m up and heading away from the pilot, the airframe answers
// each stick alone along its own axis: forward flies away, right to the right.
test('each stick moves the airframe its own way', async () => {
  const { page } = await openBare();
  await started(page);
  for (const stick of ['thr', 'pitch', 'roll', 'yaw']) {
    await page.evaluate(() => { droneIn = { thr: 0, yaw: 0, pitch: 0, roll: 0 }; cmd('wind:0,0', 'pos:0,10,-15,0'); });
    await until(page, () => droneCmds.length === 0);
    await moreStates(page, 1);
    await page.evaluate((name) => { droneIn[name] = 1; }, stick);
    const moved = (name) => {
      const s = lastState();
      const level = Math.hypot(s.vx, s.vz);
      return {
        thr: s.vy > 1 && level < 0.2,
        pitch: s.vz < -1 && Math.abs(s.vx) < 0.2,
        roll: s.vx > 1 && Math.abs(s.vz) < 0.2,
        yaw: Math.abs(s.yaw) > 0.3 && level < 0.2,
      }[name];
    };
    await until(page, moved, stick).catch(() =>
      page.evaluate(() => lastState()).then((s) => assert.fail(`${stick}: ${JSON.stringify(s)}`)));
  }
  await page.close();
});

test('the queue is replaced by a new empty array only when it held a string', async () => {
  const { page } = await openBare();
  await started(page);
  await page.evaluate(() => { window.kept = [5, {}, null, ['arm:1']]; window.droneCmds = window.kept; });
  await moreStates(page);
  assert.deepEqual(await page.evaluate(() => [droneCmds === kept, droneCmds.length, lastState().armed]),
    [true, 4, false]);

  await page.evaluate(() => { window.held = [5, 'reset:F', 'arm:1']; window.droneCmds = window.held; });
  await until(page, () => droneCmds !== held);
  assert.deepEqual(await page.evaluate(() => [Array.isArray(droneCmds), droneCmds.length, held.length]),
    [true, 0, 3]);
  await moreStates(page);
  const s = await page.evaluate(() => lastState());
  assert.deepEqual([s.x, s.z, s.armed], [6, -13, true], 'commands run in order: reset, then arm');
  await page.close();
});

test('bad input from the page never stops the module', async () => {
  const { page } = await openBare();
  await started(page);
  const still = async (what) => {
    await moreStates(page).catch(() => assert.fail(`no states after ${what}`));
  };
  const queues = [
    ['a string becomes its characters', () => { window.droneCmds = 'arm:1'; }],
    ['null', () => { window.droneCmds = null; }],
    ['a number', () => { window.droneCmds = 42; }],
    ['an array-like', () => { window.droneCmds = { length: 2, 0: 'wind:1,0', 1: 7 }; }],
    ['an absurd length', () => { window.droneCmds = { length: 2 ** 32 }; }],
    ['a throwing iterator', () => {
      window.droneCmds = { *[Symbol.iterator]() { yield 'arm:1'; throw new Error('broken'); } };
    }],
    ['a throwing getter', () => {
      Object.defineProperty(window, 'droneCmds', { configurable: true, get() { throw new Error('no'); } });
    }],
    ['odd commands', () => {
      delete window.droneCmds;
      window.droneCmds = ['', ':', 'arm', 'ARM:1', 'fly:away', 'pos:nan,inf', 'zoom:', 'reset:,,,',
        'ring:1,2', 'wind:x,y,z', 'bogus:' + 'x'.repeat(1 << 20), 'cam', 'trail', 'sky:',
        ...Array(100000).fill('zoom:1.25'), NaN, [], {}, Symbol('s'), 10n];
    }],
    ['armed on the pad', () => { cmd('reset:H', 'arm:1'); }],
    ['sticks: null', () => { window.droneIn = null; }],
    ['sticks: a string', () => { window.droneIn = 'thr'; }],
    ['sticks: strings and throwing members', () => {
      window.droneIn = { thr: '1', get yaw() { throw new Error('no'); }, pitch: {}, roll: undefined };
    }],
  ];
  for (const [what, act] of queues) {
    await page.evaluate(act);
    await still(what);
  }
  // The page's handler throwing, then missing: the timer runs on and states resume.
  await page.evaluate(() => {
    window.throws = 0;
    window.droneState = (text) => { window.throws++; bareLog.states.push(text); throw new Error('page bug'); };
  });
  await still('a throwing state handler');
  await page.evaluate(() => { window.droneState = 5; });
  await page.waitForTimeout(200);
  await page.evaluate(() => { window.droneState = (text) => { bareLog.states.push(text); }; });
  await still('a missing state handler');
  assert.ok(await page.evaluate(() => window.throws) >= 3);

  const s = await page.evaluate(() => lastState());
  assert.deepEqual(Object.keys(s), STATE_KEYS);
  assert.deepEqual([s.armed, s.landed], [true, true], 'sticks that are not numbers lift nothing');
  assert.deepEqual(await page.evaluate(() => Array.isArray(droneCmds) && droneCmds.length), 0);
  await page.close();
});

test('a page table that does not read gives the compiled-in one', async () => {
  const rows = [
    ['droneSpec as an object', { droneSpec: { name: 'x' } }, SHIPPED_NAME],
    ['arms written 4.0', { droneSpec: '{"name":"x","arms":4.0}' }, SHIPPED_NAME],
    ['an empty airframe object takes the defaults', { droneSpec: '{}' }, '1종 무인멀티콥터'],
    ['the page\'s own airframe', { droneSpec: '{"name":"연습기"}' }, '연습기'],
    ['a course that is not JSON', { droneCourse: '[' }, SHIPPED_NAME],
    ['a course as an object', { droneCourse: { pads: {} } }, SHIPPED_NAME],
  ];
  // Passed as JSON, so undefined needs a function of its own.
  const missing = () => { window.bareOverrides = { droneSpec: undefined, droneCourse: undefined }; };
  rows.push(['both tables missing', missing, SHIPPED_NAME]);
  await Promise.all(rows.map(async ([what, overrides, name]) => {
    const { page } = typeof overrides === 'function'
      ? await openBare({ overrides })
      : await openBare({ overrides: (o) => { window.bareOverrides = o; }, arg: overrides });
    await started(page);
    await page.waitForFunction(() => bareLog.states.length > 0);
    const [ready, s] = await page.evaluate(() => [JSON.parse(bareLog.ready[0]), lastState()]);
    assert.equal(ready.spec.name, name, what);
    assert.deepEqual([s.x, s.z], [0, -15], what);
    await page.close();
  }));
});

test('a course without pad H rejects init() and never publishes', async () => {
  const course = JSON.parse(fs.readFileSync(new URL('../web/course.json', import.meta.url), 'utf8'));
  delete course.pads.H;
  const { page, errors } = await openBare({
    overrides: (text) => { window.bareOverrides = { droneCourse: text }; }, arg: JSON.stringify(course),
    expectErrors: ['no entry found for key'],
  });
  await started(page);
  await page.waitForTimeout(500);
  const log = await page.evaluate(() => bareLog);
  assert.equal(log.started, false);
  assert.match(log.failed, /no entry found for key/);
  assert.deepEqual([log.states.length, log.ready.length], [0, 0]);
  assert.ok(errors.some((e) => e.includes('no entry found for key')), errors.join('\n'));
  await page.close();
});

test('start-up goes on without droneReady', async () => {
  const { page } = await openBare({ overrides: () => { window.bareOverrides = { droneReady: undefined }; } });
  await started(page);
  await page.waitForFunction(() => bareLog.states.length >= 2);
  await page.close();
});

test('a page without the canvas still runs the module and gets its states', async () => {
  const { page } = await openBare({
    overrides: () => { document.addEventListener('DOMContentLoaded', () => document.getElementById('scene').remove()); },
    expectErrors: ['WebGL2 context unavailable on #scene'],
  });
  await started(page);
  assert.equal(await page.evaluate(() => bareLog.failed), null);
  await page.evaluate(() => cmd('arm:1'));
  await until(page, () => lastState()?.armed);
  await page.close();
});

// The canvas pixel at CSS (x, y) of the frame just drawn: read in an animation
// frame callback queued after the module's, before the frame is shown.
const pixel = (page, x, y) => page.evaluate(([px, py]) => new Promise((done) => {
  requestAnimationFrame(() => {
    const scene = document.getElementById('scene');
    const ratio = scene.width / scene.clientWidth;
    const c = document.createElement('canvas');
    c.width = c.height = 1;
    const g = c.getContext('2d');
    g.drawImage(scene, Math.floor(px * ratio), Math.floor(py * ratio), 1, 1, 0, 0, 1, 1);
    done([...g.getImageData(0, 0, 1, 1).data.slice(0, 3)]);
  });
}), [x, y]);

const near = (got, want, what) =>
  assert.ok(got.every((v, i) => Math.abs(v - want[i]) <= 3), `${what}: ${got} is not ${want}`);
const rgb = (r, g, b) => [r, g, b].map((v) => Math.round(v * 255));

test('the URL names the starting sky: cam and sky read raw, all leading "?" dropped', async () => {
  const day = rgb(0.62, 0.77, 0.93);
  const rows = [
    ['?cam=chase&sky=night', rgb(0.05, 0.08, 0.16)],
    ['??sky=fog', rgb(0.79, 0.81, 0.83)],
    ['?sky', day],
    ['?sky=Dusk', day],
    ['?sky=dusk%20', day],
    ['?x=1&sky=cloudy&sky=night', rgb(0.66, 0.69, 0.72)],
  ];
  await Promise.all(rows.map(async ([query, colour]) => {
    const { page } = await openBare({ query });
    await started(page);
    await page.waitForFunction(() => bareLog.states.length >= 2);
    // The top left of the pilot's and the chase view is open sky.
    near(await pixel(page, 2, 2), colour, query);
    await page.close();
  }));
});

test('the URL names the starting camera, read as written', async () => {
  const sky = rgb(0.62, 0.77, 0.93);
  const far = (got) => got.some((v, i) => Math.abs(v - sky[i]) > 20);
  // From above the field the whole picture is ground; "top%20" names no camera,
  // so that view is the pilot's, with sky at the top.
  const rows = [['?cam=top', true], ['?cam=top%20', false], ['?cam=', false]];
  await Promise.all(rows.map(async ([query, ground]) => {
    const { page } = await openBare({ query });
    await started(page);
    // The top view glides to its place within about a second.
    await until(page, () => lastState()?.t > 1.5 && bareLog.fieldAt !== null);
    assert.equal(far(await pixel(page, 2, 2)), ground, query);
    await page.close();
  }));
});

test('a sky command re-colours the background in the frame it is taken', async () => {
  const { page } = await openBare();
  await started(page);
  // Started is not yet drawn: on a busy machine the first frames may still be to come.
  await until(page, () => bareLog.fieldAt !== null);
  near(await pixel(page, 2, 2), rgb(0.62, 0.77, 0.93), 'day at start');
  await page.evaluate(() => cmd('sky:night'));
  await until(page, () => droneCmds.length === 0);
  near(await pixel(page, 2, 2), rgb(0.05, 0.08, 0.16), 'night');
  await page.close();
});

test('mouse and keys on the canvas keep the browser\'s default handling', async () => {
  const { page } = await openBare();
  await started(page);
  const prevented = await page.evaluate(() => {
    const scene = document.getElementById('scene');
    const events = [
      new WheelEvent('wheel', { deltaY: -120, bubbles: true, cancelable: true }),
      new MouseEvent('mousedown', { button: 0, buttons: 1, bubbles: true, cancelable: true }),
      new MouseEvent('mousemove', { movementX: 30, buttons: 1, bubbles: true, cancelable: true }),
      new MouseEvent('mouseup', { button: 0, bubbles: true, cancelable: true }),
      new KeyboardEvent('keydown', { code: 'KeyW', bubbles: true, cancelable: true }),
    ];
    return events.map((e) => { scene.dispatchEvent(e); return `${e.type}:${e.defaultPrevented}`; });
  });
  assert.deepEqual(prevented,
    ['wheel:false', 'mousedown:false', 'mousemove:false', 'mouseup:false', 'keydown:false']);
  await moreStates(page);
  await page.close();
});

// Runs in the page once the module draws: in every frame, after the module's, the
// top left pixel of each frame whose drawing buffer the module has just resized. A
// buffer resized after the frame was drawn would show blank (black) for that frame.
function noteResizedFrames() {
  const scene = document.getElementById('scene');
  const g = Object.assign(document.createElement('canvas'), { width: 1, height: 1 }).getContext('2d', { willReadFrequently: true });
  window.resizedFrames = [];
  let width = scene.width;
  const look = () => {
    if (scene.width !== width) {
      width = scene.width;
      g.drawImage(scene, 0, 0, 1, 1, 0, 0, 1, 1);
      window.resizedFrames.push([...g.getImageData(0, 0, 1, 1).data.slice(0, 3)]);
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// The page's panels write their texts in every frame; a module that then asked
// for the canvas's size would make the browser lay the whole page out again.
// Safari before 15.4 tells a resize by its contentRect alone, without borderBoxSize.
for (const contentRectOnly of [false, true]) {
  const what = contentRectOnly ? ', told by contentRect alone' : '';
  test(`the drawing buffer follows the canvas without the module reading layout in a frame${what}`, async () => {
    const { page } = await openBare({
      overrides: (onlyContentRect) => {
        window.geometryReads = 0;
        for (const name of ['getBoundingClientRect', 'getClientRects']) {
          const read = Element.prototype[name];
          Element.prototype[name] = function (...args) {
            window.geometryReads++;
            return read.apply(this, args);
          };
        }
        if (onlyContentRect) {
          Object.defineProperty(ResizeObserverEntry.prototype, 'borderBoxSize', { configurable: true, get: () => undefined });
        }
      },
      arg: contentRectOnly,
    });
    await started(page);
    await moreStates(page);
    const size = () => page.evaluate(() => [scene.width, scene.height]);
    assert.deepEqual(await size(), [320, 180]);
    const readsAtStart = await page.evaluate(() => window.geometryReads);
    await page.evaluate(noteResizedFrames);
    await page.setViewportSize({ width: 400, height: 240 });
    await until(page, () => scene.width === 400 && scene.height === 240);
    // Browser zoom changes the device pixels per CSS pixel with the size.
    const cdp = await page.context().newCDPSession(page);
    const screen = (width, height, deviceScaleFactor) =>
      cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: false });
    await screen(240, 135, 2);
    await until(page, () => scene.width === 480 && scene.height === 270);
    // A move to a denser screen changes the ratio alone, at the canvas's size. The
    // emulated screen tells a new ratio only with a new window size, so the view
    // is held at its size: no resize of the canvas tells this one.
    await page.evaluate(() => { Object.assign(document.getElementById('view').style, { width: '240px', height: '135px' }); });
    await screen(300, 200, 3);
    await until(page, () => scene.width === 720 && scene.height === 405);
    await moreStates(page);
    assert.equal(await page.evaluate(() => window.geometryReads), readsAtStart);
    const resized = await page.evaluate(() => window.resizedFrames);
    assert.ok(resized.length >= 3, `${resized.length} frames resized`);
    resized.forEach((colour, i) => near(colour, rgb(0.62, 0.77, 0.93), `the sky in the frame of resize ${i + 1}`));
    await page.close();
  });
}
