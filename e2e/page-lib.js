// Shared start-up of the trainer page tests: a page whose command queue writes are
// recorded, opened on build/web with the real simulation module.
import fs from 'node:fs';
import { before, after } from 'node:test';
import { openBrowser } from './lib/browser.js';

// The page needs the simulation module and the demonstration pilot to start; until
// both are built the page tests are skipped, not failed.
const needed = ['simcore.js', 'pilot.js'].filter((f) => !fs.existsSync(new URL(`../build/web/${f}`, import.meta.url)));
export const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

// A desktop browser and a touch one for a test file's layouts, open from before
// its first test to after its last.
export function desktopAndTouch() {
  const browsers = { desktop: null, touch: null };
  before(async () => {
    if (SKIP) return;
    browsers.desktop = await openBrowser();
    browsers.touch = await openBrowser({ hasTouch: true });
  });
  after(() => Promise.all([browsers.desktop?.close(), browsers.touch?.close()]));
  return browsers;
}

// Runs in the page before its scripts. The module drains `droneCmds` by replacing
// the array, so every array ever set there records what is pushed into it.
function recordCommands() {
  const log = [];
  let current;
  Object.defineProperty(window, 'droneCmds', {
    configurable: true,
    get() { return current; },
    set(v) {
      current = v;
      if (Array.isArray(v)) {
        const push = v.push;
        v.push = function recorded(...cmds) {
          log.push(...cmds);
          return push.apply(this, cmds);
        };
      }
    },
  });
  window.__cmds = log;
}

export const FIRST_STATE = 120_000;

// Opens the page with a query and waits for the first state (the menu then shows).
// `init` runs in the page before its scripts, as the command recorder does;
// `prepare` is given the page before it is opened (to install a clock, say).
export async function openTrainer(b, query = '', viewport, init, prepare) {
  const page = await b.newPage();
  if (viewport) await page.setViewportSize(viewport);
  await prepare?.(page);
  await page.addInitScript(recordCommands);
  if (init) await page.addInitScript(init);
  await page.goto(`${b.base}/index.html${query}`);
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: FIRST_STATE });
  return page;
}

export const commands = (page) => page.evaluate(() => [...window.__cmds]);

// Commands queued since a mark taken with commands().length.
export async function commandsSince(page, mark) {
  return (await commands(page)).slice(mark);
}

export const visible = (page, sel) => page.locator(sel).isVisible();

// Keeps the text of every notice the page shows from now on: a notice stays for
// seconds, which a busy machine's page may take to answer. noticesShown() reads them.
export const watchNotices = (page) => page.evaluate(() => {
  window.__toasts = [];
  new MutationObserver((records) => {
    for (const r of records) for (const n of r.addedNodes) window.__toasts.push(n.textContent);
  }).observe(document.getElementById('toast'), { childList: true });
});
export const noticesShown = (page) => page.evaluate(() => window.__toasts);

// The 3D view's picture alone, without the panels over it, as a data URL.
export const sceneImage = (page) => page.evaluate(() => new Promise((done) => {
  requestAnimationFrame(() => {
    const scene = document.getElementById('scene');
    const copy = document.createElement('canvas');
    copy.width = scene.width;
    copy.height = scene.height;
    copy.getContext('2d').drawImage(scene, 0, 0);
    done(copy.toDataURL());
  });
}));

// Waits until the view shows the same picture in two frames a state apart.
export async function stillScene(page, states = 400) {
  let last = null;
  for (let i = 0; i < states; i++) {
    const now = await sceneImage(page);
    if (now === last) return now;
    last = now;
    await nextState(page);
  }
  throw new Error(`the view still moves after ${states} states`);
}

// Waits for the next published state.
export async function nextState(page) {
  const t = await page.evaluate(() => window.__drone.S.t);
  await waitState(page, `s.t > ${t}`);
}

// Waits for a state that satisfies the test, given as the body of (s) => ...
export function waitState(page, test, timeout = 30_000) {
  return page.waitForFunction(`(() => { const s = window.__drone.S; return !!s && (${test}); })()`, null, { timeout });
}

// Flies an item practice (of the straight flight, or other items that start over A)
// to its quickest end, its result sheet: the motors switched off in the air
// disqualify at once. `midway` acts once the run is scoring; `ended` once the run
// has ended, before its sheet opens.
export async function disqualifyInAir(page, midway = async () => {}, items = ['straight'], ended = async () => {}) {
  await page.evaluate((list) => window.__drone.start('item', list), items);
  await disqualifyOverA(page, midway, ended);
}

// The same for a run already started over point A.
export async function disqualifyOverA(page, midway = async () => {}, ended = async () => {}) {
  await waitState(page, '!s.landed && s.y > 3 && Math.abs(s.z + 22.5) < 0.3');
  await page.waitForFunction(() => { const e = window.__drone.exam; return e && !e.waitStart && e.leg; }, null, { timeout: 30_000 });
  await midway();
  await page.evaluate(() => window.droneCmds.push('arm:0'));
  await page.waitForFunction(() => window.__drone.exam.done, null, { timeout: 30_000 });
  await ended();
  await sheetShown(page);
}

// Looked for in the page at each of its frames: a selector is looked for once per
// call into the page, and a page drawing large in software on a busy machine,
// seconds a frame, answers few of those while its sheet is already up.
export const sheetShown = (page, timeout = 15_000) => page.waitForFunction(
  () => !document.getElementById('result').classList.contains('hidden'), null, { timeout });

// Reopens the trainer over the given stored records (null removes one). They are
// written from another page of the origin: the trainer writes its flight time back
// when it is left, which would overwrite them.
export async function reopenWith(page, b, storage, query = '') {
  await page.goto(`${b.base}/build.json`);
  await page.evaluate((s) => {
    for (const [k, v] of Object.entries(s)) {
      if (v === null) localStorage.removeItem(k);
      else localStorage.setItem(k, v);
    }
  }, storage);
  await page.goto(`${b.base}/index.html${query}`);
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: FIRST_STATE });
}

// Boxes of what the learner touches or reads, as shown on the page.
export function controlBoxes() {
  const parts = [
    ...[...document.querySelectorAll('#top .pill')].map((el, i) => [`top pill ${i}`, el]),
    ['gauges', document.getElementById('hud')],
    ['minimap', document.getElementById('map')],
    ['altitude bar', document.getElementById('altbar')],
    ['task board', document.getElementById('task')],
    ['control bar', document.getElementById('bar')],
    ['stick monitor', document.getElementById('stickmon')],
    ['left stick', document.getElementById('st-l')],
    ['right stick', document.getElementById('st-r')],
  ];
  const out = [];
  for (const [name, el] of parts) {
    if (el.closest('.hidden') || getComputedStyle(el).display === 'none') continue;
    // A stick's caption stands above its circle, a monitor box's below it: each
    // belongs to its stick.
    const els = [el, ...el.querySelectorAll(':scope > .lbl, :scope > .box > small')];
    const rs = els.map((e) => e.getBoundingClientRect());
    const box = {
      name,
      left: Math.min(...rs.map((r) => r.left)), top: Math.min(...rs.map((r) => r.top)),
      right: Math.max(...rs.map((r) => r.right)), bottom: Math.max(...rs.map((r) => r.bottom)),
    };
    out.push(box);
  }
  return out;
}

export function overlaps(boxes) {
  const found = [];
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      const a = boxes[i];
      const c = boxes[j];
      if (a.left < c.right && c.left < a.right && a.top < c.bottom && c.top < a.bottom) found.push(`${a.name} × ${c.name}`);
    }
  }
  return found;
}

// Runs in the page before its scripts: the Gamepad API lists the pads in
// window.__pads ({id, axes}, null for an empty slot), as fresh snapshots per call.
export function emulatePads() {
  window.__pads = [];
  navigator.getGamepads = () => window.__pads.map((p, index) => p && {
    id: p.id, index, connected: true, mapping: '', timestamp: performance.now(), axes: [...p.axes], buttons: [],
  });
}

// Plugs a pad in slot 0 and tells the page, as the browser does.
export const plugIn = (page, id, axes) => page.evaluate(([i, a]) => {
  window.__pads = [{ id: i, axes: a }];
  window.dispatchEvent(new Event('gamepadconnected'));
}, [id, axes]);

export const setAxes = (page, raw) => page.evaluate((a) => { window.__pads[0].axes = a; }, raw);

// The raw axes of an uncalibrated standard pad for stick values (mode 2, up negative).
export const standardAxes = (tx, v) => [v.yaw || 0, -(v.thr || 0), v.roll || 0, -(v.pitch || 0)];

// The test's hands on the emulated pad follow the demonstration pilot's sticks
// through the current run, from its start place to its end, and make the
// two-stick arming gesture when the pilot would arm. `rawFor(tx, sticks)` gives
// the pad's axes for stick values; it runs in the page, so it uses nothing else.
export function followPilotOnPad(page, rawFor, tx) {
  return page.evaluate(async ({ source, tx: pad }) => {
    const { Pilot } = await import('./pilot.js');
    const raw = new Function(`return ${source}`)();
    const exam = window.__drone.exam;
    const pilot = new Pilot(JSON.parse(window.droneSpec), exam);
    let seen = null;
    const hands = () => {
      const s = window.__drone.S;
      if (s && s.t !== seen && !window.__drone.run.waiting) {
        seen = s.t;
        const out = pilot.update(s, 0.05);
        const v = out.arm && !s.armed ? { thr: -1, yaw: 1, pitch: -1, roll: -1 } : out;
        window.__pads[0].axes = raw(pad, v);
      }
      if (!exam.done) requestAnimationFrame(hands);
      else window.__pads[0].axes = raw(pad, {});
    };
    requestAnimationFrame(hands);
  }, { source: rawFor.toString(), tx });
}
