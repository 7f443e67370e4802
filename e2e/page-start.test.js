import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, expectErrors } from './lib/browser.js';
import { openTrainer, commands, visible, reopenWith, SKIP, FIRST_STATE } from './page-lib.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

test('the menu shows once the first state arrives; the URL sky is the first command', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?sky=night&ui=0');
  assert.equal(await visible(page, '#loading'), false);
  assert.equal(await visible(page, '#menu'), true, 'ui=0 leaves the menu');
  assert.equal(await visible(page, '#top'), false);
  assert.equal(await page.textContent('#mode-name'), '자유 연습');
  assert.equal((await commands(page))[0], 'sky:night');
  assert.equal(await page.locator('#items button').count(), 16, 'eight items, each with its demonstration button');
  assert.equal(await visible(page, '#sess-open'), false, 'no records folder without the desktop host');
  await page.close();
});

// Runs before the page's scripts: the frame time at which the first state came and
// at which the loading card was hidden. The page installs droneState later; it is
// wrapped as it is set.
function watchFirstState() {
  const seen = { stateAt: null, hiddenAt: null };
  window.__firstState = seen;
  let current;
  Object.defineProperty(window, 'droneState', {
    configurable: true,
    get: () => current,
    set: (fn) => {
      current = function noted(text) {
        seen.stateAt ??= document.timeline.currentTime;
        return fn.call(this, text);
      };
    },
  });
  new MutationObserver((_, obs) => {
    if (!document.getElementById('loading')?.classList.contains('hidden')) return;
    seen.hiddenAt = document.timeline.currentTime;
    obs.disconnect();
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['class'] });
}

test('the loading card gives way before the frame that brought the first state is drawn', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '', undefined, watchFirstState);
  const { stateAt, hiddenAt } = await page.evaluate(() => window.__firstState);
  assert.notEqual(stateAt, null);
  assert.equal(hiddenAt, stateAt, 'hidden in a later frame');
  await page.close();
});

// Runs before the page's scripts: the page's writes of the sticks are counted, and
// the next one after window.__failSend is set throws.
function failableSend() {
  let sticks;
  window.__sends = 0;
  window.__failSend = false;
  Object.defineProperty(window, 'droneIn', {
    configurable: true,
    get: () => sticks,
    set(v) {
      if (window.__failSend) {
        window.__failSend = false;
        throw new Error('a frame that fails on purpose');
      }
      sticks = v;
      window.__sends++;
    },
  });
}

test('a frame that fails is logged, and the frames after it go on', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free', undefined, failableSend);
  expectErrors(page, 'a frame that fails on purpose');
  await page.evaluate(() => { window.__failSend = true; });
  await page.waitForFunction(() => !window.__failSend);
  const sends = await page.evaluate(() => window.__sends);
  await page.waitForFunction((n) => window.__sends > n + 10, sends);
  await page.close();
});

test('start=free with ui=0 flies free practice at once with no overlays', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free&ui=0');
  await page.waitForFunction(() => window.__cmds.includes('reset:H'));
  for (const sel of ['#menu', '#top', '#hud', '#map', '#bar', '#task', '#altbar', '#stickmon']) {
    assert.equal(await visible(page, sel), false, sel);
  }
  const cmds = await commands(page);
  const i = cmds.indexOf('trail:clear');
  assert.deepEqual(cmds.slice(i, i + 4), ['trail:clear', 'guide:1', 'reset:H', 'mode:gps']);
  assert.match(cmds[i + 4], /^wind:-?[\d.]+,-?[\d.]+,0\.3$/);
  // Started once, not again with every state that follows.
  const t = await page.evaluate(() => window.__drone.S.t);
  await page.waitForFunction((t0) => window.__drone.S.t > t0 + 0.5, t);
  assert.equal((await commands(page)).filter((c) => c === 'trail:clear').length, 1);
  await page.close();
});

test('tables carry the build tag, or the clock when build.json is missing', { skip: SKIP }, async () => {
  const tables = (page) => {
    const seen = [];
    page.on('request', (r) => { if (/\/(exam|course|drone)\.json/.test(r.url())) seen.push(new URL(r.url()).search); });
    return seen;
  };
  let page = await b.newPage();
  let seen = tables(page);
  await page.goto(`${b.base}/index.html`);
  const tag = await page.evaluate(() => fetch('./build.json').then((r) => r.json()).then((j) => j.v));
  await page.waitForFunction(() => window.__drone, null, { timeout: 60_000 });
  assert.deepEqual(seen, [`?v=${tag}`, `?v=${tag}`, `?v=${tag}`]);
  await page.close();
  page = await b.newPage(undefined, { expectErrors: ['/build.json'] });
  seen = tables(page);
  await page.route('**/build.json', (r) => r.fulfill({ status: 404, body: '' }));
  await page.goto(`${b.base}/index.html`);
  await page.waitForFunction(() => window.__drone, null, { timeout: 60_000 });
  // The page's preload hints still name the build's tag; the page itself, without
  // build.json, asks with the clock.
  const clocked = seen.filter((q) => /^\?v=\d{13}$/.test(q));
  assert.equal(clocked.length, 3, seen.join(' '));
  assert.deepEqual(seen.filter((q) => !clocked.includes(q)), [`?v=${tag}`, `?v=${tag}`, `?v=${tag}`]);
  await page.close();
});

test('a table that cannot be read stops the start-up behind the loading card', { skip: SKIP }, async () => {
  const page = await b.newPage(undefined, { expectErrors: [/in JSON at position/] });
  await page.route('**/exam.json*', (r) => r.fulfill({ status: 200, body: '{broken', contentType: 'application/json' }));
  await page.goto(`${b.base}/index.html`);
  await page.waitForTimeout(3000);
  assert.equal(await visible(page, '#loading'), true);
  assert.equal(await page.textContent('#lmsg'), '3D 시험장을 받는 중…');
  assert.equal(await page.evaluate(() => window.__drone === undefined && window.droneSpec === undefined), true);
  await page.close();
});

test('a menu picture the network did not bring leaves its card plain, without a broken-image mark', { skip: SKIP }, async () => {
  const page = await b.newPage(undefined, { expectErrors: ['/img/item.jpg', '/img/exam.jpg'] });
  await page.route('**/img/item.jpg', (r) => r.fulfill({ status: 404 }));
  await page.route('**/img/exam.jpg', (r) => r.fulfill({ status: 500, body: 'busy' }));
  await page.goto(`${b.base}/index.html`);
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: FIRST_STATE });
  const shown = await page.$$eval('.mcard img', (imgs) => imgs.map((img) => [img.getAttribute('src'), getComputedStyle(img).display !== 'none']));
  assert.deepEqual(shown, [['img/free.jpg', true], ['img/item.jpg', false], ['img/exam.jpg', false], ['img/demo.jpg', true]]);
  await page.close();
});

test('settings survive a reload; a corrupt record gives the defaults', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  await reopenWith(page, b, { 'drone.set': '{"wind":"3","sky":"fog","extra":7}', 'drone.log': '{not json', 'drone.fly': '"text"' });
  assert.equal(await page.textContent('.chips[data-key=wind] .sel'), '세게 5m/s');
  assert.equal((await commands(page))[0], 'sky:fog');
  assert.match(await page.textContent('#log-list'), /아직 기록이 없어요/);
  await page.click('.chips[data-key=sky] button[data-v=dusk]');
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('drone.set'))),
    { wind: '3', sky: 'dusk', side: 'rand', guide: '1', learner: '', goal: '20', extra: 7 });
  await reopenWith(page, b, { 'drone.set': 'garbage' });
  assert.equal(await page.textContent('.chips[data-key=wind] .sel'), '약하게 1.5m/s');
  await page.close();
});

test('the flight-time book lists learners and both records export as CSV', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  await reopenWith(page, b, {
    'drone.fly': '{"kim":3600,"<b>lee</b>":7200}',
    'drone.log': JSON.stringify([{
      at: '2026-03-07T05:05:09.000Z', who: 'kim', kind: '실기 시험', sec: 300, pass: true, fail: null,
      items: [['이륙 비행', 'S', '']],
    }]),
    'drone.set': '{"learner":"kim"}',
  });
  assert.equal(await page.textContent('#log-sum'), '· kim · 모의비행 누적 1시간 0분 · 채점 1회');
  assert.deepEqual(await page.$$eval('#learners option', (os) => os.map((o) => o.value)), ['kim', 'blee/b']);
  await page.click('#book-btn');
  const rows = () => page.$$eval('#book-table tr', (trs) => trs.map((tr) => [tr.className, [...tr.cells].map((c) => c.textContent)]));
  assert.deepEqual((await rows()).slice(1), [
    ['', ['blee/b', '2시간 0분 / 20시간', '0회', '0회', '—']],
    ['now', ['kim', '1시간 0분 / 20시간', '1회', '1회 (시험 1회)', (await rows())[2][1][4]]],
  ]);
  await page.click('#book .chips button[data-v="6"]');
  assert.match((await rows())[1][1][1], /\/ 6시간$/);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#book-csv')]);
  assert.match(download.suggestedFilename(), /^드론-모의비행-기록부-\d{4}-\d\d-\d\d\.csv$/);
  const text = (await import('node:fs')).readFileSync(await download.path(), 'utf8');
  assert.ok(text.startsWith('\uFEFF"연습생","모의비행 누적(시간)"'));
  assert.ok(text.includes('\r\n"<b>lee</b>","2시간 0분","120","33%"'));
  await page.click('#book .close');
  const [log] = await Promise.all([page.waitForEvent('download'), page.click('#log-csv')]);
  assert.match(log.suggestedFilename(), /^드론-모의비행-채점기록-/);
  await page.close();
});

test('junk entries in the stored records never stop the page', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  const junk = [
    null, 5, 'text', [], {}, { items: [null] }, { items: [5] }, { items: 'ab' }, { items: [{}] },
    { items: [[null, {}, 3]] }, { at: 1e300 }, { at: {} }, { who: 5 }, { kind: {}, fail: {}, sec: 'x', pass: 'yes' },
  ];
  const rows = [
    // flight time, pad calibration
    ['{"kim":"x","lee":null,"__proto__":5}', '{"id":{"toString":1}}'],
    ['[1,2]', '{"id":[{"toString":1}]}'],
    ['null', '{"id":"X","axes":{"thr":{"axis":{"toString":1},"mid":[{"toString":1}]},"yaw":5}}'],
  ];
  for (const [fly, pad] of rows) {
    await reopenWith(page, b, { 'drone.log': JSON.stringify(junk), 'drone.fly': fly, 'drone.set': '{"learner":7}', 'drone.pad': pad });
    assert.equal(await visible(page, '#loading'), false);
    assert.equal(await visible(page, '#menu'), true);
    assert.match(await page.textContent('#pad-st'), /^(연결 안 됨|맞춤 저장됨 · X$)/);
    assert.match(await page.textContent('#log-sum'), /^· 이름 없음 · 모의비행 누적 \d+시간 \d+분 · 채점 \d+회$/);
    assert.ok(await page.locator('#log-list li').count() > 0);
    await page.click('#book-btn');
    assert.ok(await page.locator('#book-table tr').count() > 1);
    const [book] = await Promise.all([page.waitForEvent('download'), page.click('#book-csv')]);
    assert.ok((await import('node:fs')).readFileSync(await book.path(), 'utf8').startsWith('\uFEFF"연습생"'));
    await page.click('#book .close');
    const [log] = await Promise.all([page.waitForEvent('download'), page.click('#log-csv')]);
    assert.ok((await import('node:fs')).readFileSync(await log.path(), 'utf8').startsWith('\uFEFF"날짜"'));
  }
  await page.close();
});
