// A run's overlays on the windows learners have: nothing the learner reads or
// touches during a run leaves the window or covers another.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, reopenWith, waitState, disqualifyInAir, controlBoxes, overlaps, desktopAndTouch, SKIP } from './page-lib.js';

const browsers = desktopAndTouch();

// The longest instruction of the exam table (the take-off item's check), which
// wraps on a narrow board.
const LONGEST_SAY = '호버링하며 앞뒤(엘리베이터)·좌우(에일러론)·기수(러더)를 살짝씩 움직여 점검하세요';
// The longest run name of the top bar (the normal approach's item practice).
const LONGEST_NAME = '항목 연습 · 정상접근 및 착륙 (자세 모드)';

// Item practice in the air with the guide on: gauges, minimap, altitude bar, stick
// monitor, task board and control bar all show.
async function hoverRun(browser, viewport) {
  const page = await openTrainer(browser, '', viewport);
  await page.evaluate(() => window.__drone.start('item', ['hover']));
  await waitState(page, '!s.landed && s.y > 3');
  await page.waitForSelector('#altbar:not(.hidden)');
  await page.waitForSelector('#task:not(.hidden)');
  return page;
}

function assertClear(boxes, { width: w, height: h }) {
  for (const x of boxes) {
    assert.ok(x.left >= 0 && x.top >= 0 && x.right <= w && x.bottom <= h, `${x.name} inside the page: ${JSON.stringify(x)}`);
  }
  assert.deepEqual(overlaps(boxes), [], JSON.stringify(boxes));
}

// What a run shows beyond the hover at 4 m, each as the test's title names it.
const SHOWS = {
  // The board and the control bar carry their longest texts: the longest
  // instruction and, in attitude mode with the motors running, the bar's.
  longest: 'longest texts',
  name: 'longest run name',
  // The altitude reading two digits wide.
  high: 'above 10 m',
};

async function show(page, shows) {
  if (shows.includes('longest')) {
    // The board writes its instruction only when the leg changes.
    await page.evaluate((text) => { document.getElementById('task-say').textContent = text; }, LONGEST_SAY);
    await page.evaluate(() => document.getElementById('mode').click());
    await page.waitForFunction(() => document.getElementById('mode').textContent === '모드: 자세(ATTI)');
  }
  if (shows.includes('name')) {
    await page.evaluate((text) => { document.getElementById('mode-name').textContent = text; }, LONGEST_NAME);
  }
  if (shows.includes('high')) {
    await page.evaluate(() => { const s = window.__drone.S; window.droneCmds.push(`pos:${s.x},12,${s.z},0`); });
    await page.waitForFunction(() => /^1\d\.\dm$/.test(document.querySelector('#altbar .now span').textContent));
  }
  // What stands beside the gauges, the reading and the top bar follows their sizes
  // as the page is told them, in the frame after they change.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

const windows = [
  // Short narrow windows: the board once stood over the gauges and the minimap.
  ['desktop', { width: 640, height: 480 }],
  ['desktop', { width: 700, height: 500 }],
  ['desktop', { width: 760, height: 539 }],
  // Here the board is narrow enough to take the longest instruction on two lines.
  ['desktop', { width: 601, height: 580 }, 'longest'],
  // Windows 761 to 940 px wide (and above 10 m up to 985): the altitude reading ran
  // under the task board's left edge.
  ['desktop', { width: 761, height: 640 }, 'longest', 'name', 'high'],
  ['desktop', { width: 850, height: 700 }, 'name', 'high'],
  ['desktop', { width: 940, height: 700 }, 'longest', 'high'],
  ['desktop', { width: 960, height: 700 }, 'high'],
  ['touch', { width: 940, height: 700 }, 'longest', 'name', 'high'],
  // The laptops' windows, the desktop program's least among them.
  ['desktop', { width: 1024, height: 640 }, 'longest', 'name', 'high'],
  ['touch', { width: 1024, height: 640 }, 'longest', 'name', 'high'],
  ['desktop', { width: 1366, height: 768 }, 'name', 'high'],
  // A short window (a browser snapped to a quarter of the screen): the altitude bar
  // reached down into the stick monitor.
  ['desktop', { width: 960, height: 360 }],
  // Short and narrow (a browser docked beside another window, a netbook): the gauges
  // reached into the stick monitor and the task board over the minimap.
  ['desktop', { width: 640, height: 360 }],
  ['desktop', { width: 568, height: 320 }, 'longest'],
  // The smallest phones: the sticks met, the top bar's buttons ran into a second row
  // over the control bar, the control bar ran off the screen, the board met the minimap.
  ['touch', { width: 320, height: 568 }, 'longest'],
  ['touch', { width: 280, height: 653 }, 'longest'],
];

// The run's overlays; the altitude bar's box takes in its reading beside the mark
// once the run has climbed.
async function runBoxes(page, shows) {
  const boxes = await page.evaluate(controlBoxes);
  if (!shows.includes('high')) return boxes;
  const r = await page.evaluate(() => document.querySelector('#altbar .now span').getBoundingClientRect().toJSON());
  return boxes.map((x) => (x.name !== 'altitude bar' ? x : {
    ...x, left: Math.min(x.left, r.left), top: Math.min(x.top, r.top), right: Math.max(x.right, r.right), bottom: Math.max(x.bottom, r.bottom),
  }));
}

const titled = (shows) => shows.map((x) => `, ${SHOWS[x]}`).join('');

for (const [kind, viewport, ...shows] of windows) {
  test(`${kind} ${viewport.width} × ${viewport.height}${titled(shows)}: a run's overlays keep clear of each other`, { skip: SKIP }, async () => {
    const page = await hoverRun(browsers[kind], viewport);
    await show(page, shows);
    const boxes = await runBoxes(page, shows);
    const names = boxes.map((x) => x.name);
    for (const want of kind === 'touch' ? ['left stick', 'right stick'] : ['stick monitor']) {
      assert.ok(names.includes(want), `${want} shown: ${names}`);
    }
    assertClear(boxes, viewport);
    await page.close();
  });
}

// Words of the element's text that the browser broke across two lines. Korean
// breaks between any two syllables unless told to keep words whole.
function brokenWords(selector) {
  const broken = [];
  for (const el of document.querySelectorAll(selector)) {
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (const m of node.data.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(node, m.index);
        range.setEnd(node, m.index + m[0].length);
        const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
        if (tops.size > 1) broken.push(m[0]);
      }
    }
  }
  return broken;
}

// Two learners' flight time: their rows, each with its progress bar, are what
// widen the book's table.
const TWO_LEARNERS = { 'drone.fly': JSON.stringify({ 김하늘: 3600, '2반 연습생 12번': 45000 }) };

async function openBook(page) {
  await reopenWith(page, browsers.desktop, TWO_LEARNERS);
  await showBook(page);
}

// The book as it stands; with no records, as a new learner first sees it.
async function showBook(page) {
  await page.evaluate(() => document.getElementById('book-btn').click());
  await page.waitForSelector('#book:not(.hidden)');
}

// Texts that wrap where their box is narrow; each is shown by `open`.
const wrapped = [
  ['the run name in the top bar', { width: 640, height: 480 }, '#mode-name', (page) => page.evaluate(() => window.__drone.start('item', ['hover']))],
  ['the instruction on the task board', { width: 640, height: 480 }, '#task-say', async (page) => {
    await page.evaluate(() => window.__drone.start('item', ['hover']));
    await page.waitForSelector('#task:not(.hidden)');
    await page.evaluate((text) => { document.getElementById('task-say').textContent = text; }, LONGEST_SAY);
  }],
  ['the help dialog', { width: 853, height: 480 }, '#help p', (page) => page.click('#help-btn')],
  ['the mode cards of the menu', { width: 320, height: 568 }, '#menu .mcard small', async () => {}],
  // The commonest phones: the progress column took the width, and names and
  // headings stood one syllable a line.
  ['the flight-time book', { width: 390, height: 844 }, '#book-table', openBook],
  ['the flight-time book', { width: 412, height: 915 }, '#book-table', openBook],
  ['the flight-time book', { width: 320, height: 568 }, '#book-table', openBook],
  // Without rows the heading "연습생" stood as 연습 over 생.
  ['the empty flight-time book', { width: 390, height: 844 }, '#book-table', showBook],
  ['the empty flight-time book', { width: 280, height: 653 }, '#book-table', showBook],
];

for (const [what, viewport, selector, open] of wrapped) {
  test(`${viewport.width} × ${viewport.height}: the lines of ${what} break between words, never inside one`, { skip: SKIP }, async () => {
    const page = await openTrainer(browsers.desktop, '', viewport);
    await open(page);
    assert.deepEqual(await page.evaluate(brokenWords, selector), []);
    await page.close();
  });
}

// Dialogs on the narrowest phones: every card holds its content in its width
// (it scrolls only up and down, and hides its scroll bars).
// Each opens over the ones before; what a dialog holds is measured while it is open.
const narrowDialogs = [
  ['menu', null],
  ['help', 'help-btn'],
  ['book', 'book-btn'],
];

for (const viewport of [{ width: 320, height: 568 }, { width: 280, height: 653 }]) {
  test(`${viewport.width} × ${viewport.height}: the menu, help and flight-time book hold their content in the card's width`, { skip: SKIP }, async () => {
    const page = await openTrainer(browsers.desktop, '', viewport);
    await reopenWith(page, browsers.desktop, TWO_LEARNERS);
    for (const [id, button] of narrowDialogs) {
      if (button) await page.evaluate((b) => document.getElementById(b).click(), button);
      await page.waitForSelector(`#${id}:not(.hidden)`);
      const card = await page.evaluate((d) => {
        const c = document.querySelector(`#${d} .card`);
        return { scrollWidth: c.scrollWidth, clientWidth: c.clientWidth };
      }, id);
      assert.ok(card.scrollWidth <= card.clientWidth, `${id}: ${JSON.stringify(card)}`);
    }
    await page.close();
  });
}

// The result sheet on short windows (a phone held sideways among them): the whole
// replay, its slider, the line under it and the buttons are in view together,
// without scrolling, so the learner sees the track while scrubbing it and finds
// the way on.
test('1280 × 400, 844 × 390 and 800 × 400: the result sheet shows the whole replay with its slider, and its buttons', { skip: SKIP }, async () => {
  const page = await openTrainer(browsers.desktop, '', { width: 1280, height: 400 });
  await disqualifyInAir(page);
  for (const viewport of [{ width: 1280, height: 400 }, { width: 844, height: 390 }, { width: 800, height: 400 }]) {
    await page.setViewportSize(viewport);
    const view = await page.evaluate(() => {
      const span = (first, last) => [document.getElementById(first).getBoundingClientRect().top, document.getElementById(last).getBoundingClientRect().bottom];
      const c = document.querySelector('#result .card').getBoundingClientRect();
      return { card: [c.top, c.bottom], replay: span('res-map', 'res-at'), buttons: span('res-again', 'res-menu') };
    });
    for (const part of ['replay', 'buttons']) {
      assert.ok(view[part][0] >= view.card[0] && view[part][1] <= view.card[1], `${viewport.width} × ${viewport.height}, ${part}: ${JSON.stringify(view)}`);
    }
  }
  await page.close();
});

// A dialog taller than the window scrolls inside its card, which shows no scroll
// bar, and neither Escape nor a click beside the card closes it: its buttons must
// stay in view, or a learner reading the help on the smallest screen we name
// (1366 × 768, less the desktop's taskbar) finds no way back.
const MANY_LEARNERS = {
  'drone.fly': JSON.stringify(Object.fromEntries(Array.from({ length: 30 }, (_, i) => [`연습생 ${i + 1}`, 600 * (i + 1)]))),
};

test('1366 × 705, 1024 × 640 and 844 × 390: the help, calibration and flight-time book keep their buttons in view', { skip: SKIP }, async () => {
  const page = await openTrainer(browsers.desktop, '', { width: 1366, height: 705 });
  await reopenWith(page, browsers.desktop, MANY_LEARNERS);
  for (const viewport of [{ width: 1366, height: 705 }, { width: 1024, height: 640 }, { width: 844, height: 390 }]) {
    await page.setViewportSize(viewport);
    for (const [id, button] of [['help', 'help-btn'], ['padset', 'pad-btn'], ['book', 'book-btn']]) {
      await page.evaluate((b) => document.getElementById(b).click(), button);
      await page.waitForSelector(`#${id}:not(.hidden)`);
      const view = await page.evaluate((d) => {
        const card = document.querySelector(`#${d} .card`);
        const box = (el) => { const r = el.getBoundingClientRect(); return [r.top, r.bottom]; };
        const close = document.querySelector(`#${d} .close`);
        const [x, y] = [close.getBoundingClientRect().left + 4, close.getBoundingClientRect().top + 4];
        return { card: box(card), close: box(close), onTop: close.contains(document.elementFromPoint(x, y)) };
      }, id);
      const where = `${viewport.width} × ${viewport.height}, ${id}: ${JSON.stringify(view)}`;
      assert.ok(view.close[0] >= view.card[0] && view.close[1] <= view.card[1], where);
      assert.ok(view.onTop, where);
      await page.click(`#${id} .close`);
      await page.waitForSelector(`#${id}.hidden`, { state: 'attached' });
    }
  }
  await page.close();
});

// The first full test a learner flies and loses in the air: eight rows fill the
// result sheet, whose buttons are the only way on.
test('1366 × 705, 1280 × 720 and 1024 × 640: the result sheet of a full test keeps its buttons in view', { skip: SKIP, timeout: 300_000 }, async () => {
  const page = await openTrainer(browsers.desktop, '', { width: 1280, height: 720 });
  await page.evaluate(() => window.__drone.start('exam'));
  await page.waitForFunction(() => { const e = window.__drone.exam; return e && !e.waitStart; }, null, { timeout: 60_000 });
  await page.keyboard.press('Enter');
  await page.keyboard.down('KeyW');
  await waitState(page, '!s.landed && s.y > 1');
  await page.keyboard.up('KeyW');
  await page.evaluate(() => window.droneCmds.push('arm:0'));
  await page.waitForSelector('#result:not(.hidden)', { timeout: 30_000 });
  for (const viewport of [{ width: 1366, height: 705 }, { width: 1280, height: 720 }, { width: 1024, height: 640 }]) {
    await page.setViewportSize(viewport);
    const view = await page.evaluate(() => {
      const box = (el) => { const r = el.getBoundingClientRect(); return [r.top, r.bottom]; };
      const again = document.getElementById('res-again');
      const r = again.getBoundingClientRect();
      return {
        rows: document.querySelectorAll('#res-table tr').length,
        card: box(document.querySelector('#result .card')),
        buttons: box(again),
        onTop: again.contains(document.elementFromPoint(r.left + 4, r.top + 4)),
      };
    });
    const where = `${viewport.width} × ${viewport.height}: ${JSON.stringify(view)}`;
    assert.equal(view.rows, 9, where);
    assert.ok(view.buttons[0] >= view.card[0] && view.buttons[1] <= view.card[1] && view.onTop, where);
  }
  await page.close();
});

// Browser zoom on a display scaled by Windows: the screen's size in device pixels
// shown at `ratio` device pixels per CSS pixel, as Ctrl and + or − set it.
async function zoom(page, cdp, ratio, screen = { width: 1920, height: 1080 }) {
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width: Math.floor(screen.width / ratio), height: Math.floor(screen.height / ratio), deviceScaleFactor: ratio, mobile: false,
  });
  await page.waitForFunction((r) => Math.abs(devicePixelRatio - r) < 1e-6, ratio);
}

// Each canvas's drawing buffer beside the device pixels it covers on the screen,
// and whether they are the same to a pixel.
function canvasPixels(ids) {
  return ids.map((id) => {
    const c = document.getElementById(id);
    const r = c.getBoundingClientRect();
    const covers = [Math.round(r.width * devicePixelRatio), Math.round(r.height * devicePixelRatio)];
    return { id, buffer: [c.width, c.height], covers, sharp: Math.abs(c.width - covers[0]) <= 1 && Math.abs(c.height - covers[1]) <= 1 };
  });
}

// Waits (a canvas takes its new size a frame or two after the layout) until every
// buffer matches what its canvas covers, and asserts it.
async function assertSharp(page, ids, where) {
  const found = `(${canvasPixels})(${JSON.stringify(ids)})`;
  await page.waitForFunction(`${found}.every((c) => c.sharp)`, null, { timeout: 10_000 }).catch(() => {});
  const canvases = await page.evaluate(found);
  assert.ok(canvases.every((c) => c.sharp), `${where}: ${JSON.stringify(canvases)}`);
}

test('zoomed to 150 %, 200 % and 125 % in a run: the 3D view, the minimap and the replay draw at the pixels they cover', { skip: SKIP }, async () => {
  let cdp;
  const page = await openTrainer(browsers.desktop, '', undefined, undefined, async (p) => {
    cdp = await p.context().newCDPSession(p);
    await zoom(p, cdp, 1.5);
  });
  await disqualifyInAir(page, async () => {
    await assertSharp(page, ['scene', 'map'], 'at 150 %');
    await zoom(page, cdp, 2);
    await assertSharp(page, ['scene', 'map'], 'at 200 %');
  });
  await assertSharp(page, ['res-map'], 'the replay at 200 %');
  await zoom(page, cdp, 1.25);
  await assertSharp(page, ['scene', 'res-map'], 'the replay at 125 %');
  await page.close();
});

// Windows high contrast with a light theme, as the learner's system sets it.
async function highContrast(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setEmulatedMedia', {
    features: [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'light' }],
  });
}

// Pairs of a mark and its ground, each by its colour (alpha aside), as shown.
function marksOnGrounds(pairs) {
  const rgb = (sel, prop) => getComputedStyle(document.querySelector(sel))[prop].match(/[\d.]+/g).slice(0, 3).join(',');
  return pairs.map(([mark, ground]) => ({ mark, ground, colours: [rgb(mark, 'backgroundColor'), rgb(ground, 'backgroundColor')] }));
}

test('Windows high contrast: the chosen settings, the stick knobs and dots and the altitude mark stand out, the minimap keeps its dark ground', { skip: SKIP }, async () => {
  const pairs = {
    desktop: [
      ['[data-key="wind"] .sel', '[data-key="wind"] button:not(.sel)'],
      ['#arm', '#reset'],
      ['#stickmon i', '#stickmon .box'],
      ['#altbar .now', '#altbar'],
      ['#altbar .band', '#altbar'],
    ],
    touch: [['#st-l .knob', '#st-l'], ['#st-r .knob', '#st-r']],
  };
  for (const [kind, shown] of Object.entries(pairs)) {
    const page = await openTrainer(browsers[kind], '', undefined, undefined, highContrast);
    await page.evaluate(() => window.__drone.start('item', ['hover']));
    await waitState(page, '!s.landed && s.y > 3');
    await page.waitForSelector('#altbar:not(.hidden)');
    for (const { mark, ground, colours } of await page.evaluate(marksOnGrounds, shown)) {
      assert.notEqual(colours[0], colours[1], `${kind}: ${mark} on ${ground}`);
    }
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('map')).backgroundColor), 'rgba(15, 23, 42, 0.72)');
    await page.close();
  }
});

// The browser's minimum font size at its largest choice we met: the gauges grew no
// wider with their type, and the altitude bar stood over their readings.
function gaugeReadings() {
  return [...document.querySelectorAll('#hud .g')]
    .filter((g) => g.scrollWidth > g.clientWidth)
    .map((g) => `${g.textContent}: ${g.scrollWidth} > ${g.clientWidth}`);
}

// With a large minimum font size in a small laptop's window the longest run name
// wrapped to three lines over the gauges and the altitude bar, and the reading ran
// under the task board.
const largeType = [
  // kind, window, minimum font size, what the run shows beyond the hover
  ['desktop', { width: 1280, height: 720 }, 24],
  ['touch', { width: 1280, height: 720 }, 24],
  ['desktop', { width: 1280, height: 720 }, 24, 'name', 'high'],
  ['desktop', { width: 1024, height: 640 }, 20, 'longest', 'name', 'high'],
  ['desktop', { width: 1024, height: 640 }, 24, 'longest', 'name', 'high'],
  ['touch', { width: 1024, height: 640 }, 20, 'longest', 'name', 'high'],
  ['touch', { width: 1024, height: 640 }, 24, 'longest', 'name', 'high'],
  ['desktop', { width: 1024, height: 768 }, 20, 'name', 'high'],
  ['desktop', { width: 1366, height: 768 }, 24, 'longest', 'name', 'high'],
  ['desktop', { width: 940, height: 700 }, 16, 'longest', 'name', 'high'],
];

for (const [kind, viewport, font, ...shows] of largeType) {
  test(`${kind} ${viewport.width} × ${viewport.height}, minimum font size ${font} px${titled(shows)}: the gauges hold their readings, clear of the top bar, the altitude bar and the task board`, { skip: SKIP }, async () => {
    const browser = await openBrowser({ hasTouch: kind === 'touch', preferences: { webkit: { webprefs: { minimum_font_size: font } } } });
    try {
      const page = await hoverRun(browser, viewport);
      await show(page, shows);
      assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('#hud .g small')).fontSize), `${font}px`);
      assert.deepEqual(await page.evaluate(gaugeReadings), []);
      assertClear(await runBoxes(page, shows), viewport);
    } finally {
      await browser.close();
    }
  });
}
