import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import {
  openTrainer, commands, commandsSince, visible, waitState, sheetShown, emulatePads, plugIn, followPilotOnPad, standardAxes, SKIP,
  FIRST_STATE, watchNotices, noticesShown,
} from './page-lib.js';
import { resultSheet } from './lib/demo.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

const storedLog = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('drone.log') ?? '[]'));

test('the full test places the airframe on H in order, with no guide', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  const mark = (await commands(page)).length;
  await page.click('#go-exam');
  const cmds = await commandsSince(page, mark);
  assert.deepEqual(cmds.slice(0, 3), ['trail:clear', 'guide:0', 'reset:0,-15,0']);
  assert.match(cmds[3], /^wind:-?[\d.]+,-?[\d.]+,0\.3$/);
  assert.equal(cmds[4], 'mode:gps');
  assert.equal(await visible(page, '#menu'), false);
  assert.equal(await page.textContent('#mode-name'), '실기 시험');
  assert.equal(await page.textContent('#task-item'), '1. 이륙 비행');
  assert.equal(await page.textContent('#task-step'), '1/3');
  await waitState(page, 's.landed && Math.abs(s.z + 15) < 0.3');
  await page.waitForFunction(() => !window.__drone.exam.waitStart);
  assert.equal(await visible(page, '#altbar'), false);
  assert.equal(await visible(page, '#stickmon'), false);
  await watchNotices(page);
  await page.click('#guide-btn');
  const toasts = await noticesShown(page);
  assert.ok(toasts.some((t) => t.includes('실기 시험에서는 도우미를 쓸 수 없어요')), JSON.stringify(toasts));
  assert.equal((await commands(page)).some((c) => c.startsWith('ring:')), false);
  await page.close();
});

test('each mode card, and the URL, starts its run', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=exam');
  const run = () => page.evaluate(() => [window.__drone.run.kind, window.__drone.exam?.list.length ?? 0]);
  assert.equal(await page.textContent('#mode-name'), '실기 시험');
  assert.deepEqual(await run(), ['exam', 8]);
  const cards = [['#go-demo', '시범 비행', ['demo', 8]], ['#go-free', '자유 연습', ['free', 0]], ['#go-exam', '실기 시험', ['exam', 8]]];
  for (const [card, name, kind] of cards) {
    if (!await visible(page, '#menu')) await page.click('#menu-btn');
    await page.click(card);
    assert.equal(await visible(page, '#menu'), false, card);
    assert.equal(await page.textContent('#mode-name'), name, card);
    assert.deepEqual(await run(), kind, card);
  }
  await page.close();
});

// Ends an item run quickly: switching the motors off in the air disqualifies. The
// page notes the first frame that sees the run over and when the sheet shows.
async function crash(page) {
  await page.waitForFunction(() => { const e = window.__drone.exam; return e && !e.waitStart && e.leg; }, null, { timeout: 30_000 });
  await page.evaluate(() => {
    const watch = () => {
      if (window.__drone.exam.done) window.__doneAt = performance.now();
      else requestAnimationFrame(watch);
    };
    watch();
    new MutationObserver((_, obs) => {
      if (!document.getElementById('result').classList.contains('hidden')) {
        window.__shownAt = performance.now();
        obs.disconnect();
      }
    }).observe(document.getElementById('result'), { attributes: true });
    window.droneCmds.push('arm:0');
  });
  await page.waitForFunction(() => window.__drone.exam.done, null, { timeout: 30_000 });
}

test('a finished scored run opens the result 1.5 s later, replays it and logs it', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  await page.fill('#learner', '  김하늘 ');
  await page.dispatchEvent('#learner', 'change');
  const mark = (await commands(page)).length;
  await page.evaluate(() => window.__drone.start('item', ['straight']));
  const placed = await commandsSince(page, mark);
  assert.deepEqual(placed.slice(2, 3), ['pos:0,4,-22.5,0']);
  assert.equal(placed[4], 'mode:gps');
  await waitState(page, '!s.landed && s.y > 3 && Math.abs(s.z + 22.5) < 0.3');
  await crash(page);
  await sheetShown(page, 10_000);
  const delay = await page.evaluate(() => window.__shownAt - window.__doneAt);
  // 1.5 s after the end; a loaded machine may see the end a few frames late.
  assert.ok(delay > 1000, `opened ${delay} ms after the end`);
  assert.equal(await page.textContent('#res-badge'), '실격');
  assert.equal(await page.textContent('#res-title'), '공중에서 시동이 꺼짐');
  assert.match(await page.textContent('#res-sub'), /^비행 \d+분 \d+초 · /);
  assert.equal(await visible(page, '#res-wrong'), true);
  const drawn = await page.evaluate(() => {
    const cv = document.getElementById('res-map');
    const px = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] > 200 && px[i + 1] < 90 && px[i + 2] < 90) n++;
    return n;
  });
  assert.ok(drawn > 20, 'the airframe marker is drawn on the replay');
  await page.fill('#res-scrub', '0');
  assert.match(await page.textContent('#res-at'), /^0초 · 높이 /);
  const log = await page.evaluate(() => JSON.parse(localStorage.getItem('drone.log')));
  assert.equal(log.length, 1);
  assert.equal(log[0].who, '김하늘');
  assert.equal(log[0].kind, '항목 연습');
  assert.equal(log[0].pass, false);
  assert.equal(log[0].fail, '공중에서 시동이 꺼짐');
  assert.equal(log[0].items[0][1], '-');
  await page.click('#res-menu');
  assert.equal(await visible(page, '#menu'), true);
  assert.equal(await visible(page, '#result'), false);
  assert.match(await page.textContent('#log-sum'), /· 채점 1회$/, 'the menu shows the run just logged');
  assert.match(await page.textContent('#log-list'), /실격 항목 연습 · .+ · 직진 -/);
  await page.keyboard.press('Escape');
  await page.click('#menu-btn');
  assert.match(await page.textContent('#log-sum'), /^· 김하늘 · 모의비행 누적 0시간 0분 · 채점 1회$/);
  assert.match(await page.textContent('#log-list'), /실격 항목 연습 · .+ · 직진 -/);
  await page.close();
});

// The result sheet stays open until a run starts or "메뉴로" is pressed, but the
// menu (Escape or its button) and the help can be opened over it: each must be
// seen over the sheet, not behind it, and closing it shows the sheet again.
test('the menu and the help opened over the result sheet stand over it, and the sheet is back when they close', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '', { width: 1280, height: 720 });
  await page.evaluate(() => window.__drone.start('item', ['straight']));
  await crash(page);
  await sheetShown(page);
  // Which dialog a pointer meets at the middle of the window.
  const onTop = () => page.evaluate(() => document.elementFromPoint(innerWidth / 2, innerHeight / 2)?.closest('.modal')?.id);
  assert.equal(await onTop(), 'result');
  const ways = [
    ['Escape', 'menu', () => page.keyboard.press('Escape'), () => page.keyboard.press('Escape')],
    ['the menu button', 'menu', () => page.click('#menu-btn'), () => page.click('#menu-btn')],
    ['the help button', 'help', () => page.click('#help-btn'), () => page.click('#help .close')],
  ];
  for (const [how, dialog, open, close] of ways) {
    await open();
    assert.equal(await onTop(), dialog, `${how} opens the ${dialog} over the sheet`);
    await close();
    assert.equal(await onTop(), 'result', `closing the ${dialog} opened by ${how} shows the sheet again`);
  }
  // A run that ends while the menu is open still shows its sheet over it.
  await page.click('#res-again');
  await page.keyboard.press('Escape');
  await crash(page);
  await sheetShown(page);
  assert.equal(await visible(page, '#menu'), true);
  assert.equal(await onTop(), 'result');
  await page.close();
});

test('the reset button starts an item practice again over its own items', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  await page.evaluate(() => window.__drone.start('item', ['straight']));
  const name = await page.textContent('#mode-name');
  const mark = (await commands(page)).length;
  await page.click('#reset');
  const cmds = await commandsSince(page, mark);
  assert.equal(cmds[0], 'trail:clear');
  assert.ok(cmds.includes('pos:0,4,-22.5,0'), cmds.join(' '));
  assert.equal(await page.textContent('#mode-name'), name);
  await page.close();
});

// The items of the full test after the take-off, by id and title.
const AFTER_TAKEOFF = [
  ['hover', '공중 정지비행 (호버링)'], ['straight', '직진 및 후진 수평비행'], ['triangle', '삼각비행'],
  ['circle', '원주비행 (러더턴)'], ['emergency', '비상조작'], ['normal', '정상접근 및 착륙 (자세 모드)'],
  ['crosswind', '측풍접근 및 착륙'],
];

test('"U 항목만 다시" flies again every item not passed, and so does pressing it after that run', { skip: SKIP, timeout: 300_000 }, async () => {
  const page = await openTrainer(b, '', undefined, emulatePads);
  await page.evaluate(() => localStorage.removeItem('drone.log'));
  await plugIn(page, 'Xbox 360 Controller (XInput STANDARD GAMEPAD)', [0, 0, 0, 0]);
  await page.click('#go-exam');
  // The take-off flown to S on the pad; the motors switched off as the hover item
  // begins disqualify the test there, with the airframe falling near pad H.
  await followPilotOnPad(page, standardAxes);
  await page.waitForFunction(() => { const e = window.__drone.exam; return e.i === 1 && e.leg; }, null, { timeout: 240_000 });
  await page.evaluate(() => window.droneCmds.push('arm:0'));
  const sheet = await resultSheet(page);
  assert.deepEqual(sheet.results, ['✓ S', ...AFTER_TAKEOFF.map(() => '—')]);
  assert.equal(sheet.retryWrong, true);

  const ids = AFTER_TAKEOFF.map(([id]) => id);
  const titles = AFTER_TAKEOFF.map(([, title]) => title);
  for (const round of [1, 2]) {
    const mark = (await commands(page)).length;
    await page.click('#res-wrong');
    const cmds = await commandsSince(page, mark);
    assert.deepEqual(cmds.slice(0, 3), ['trail:clear', 'guide:1', 'pos:0,4,-15,0'], `round ${round}`);
    assert.equal(cmds[4], 'mode:gps');
    assert.equal(await visible(page, '#result'), false);
    assert.deepEqual(await page.evaluate(() => window.__drone.run.startedAs), { kind: 'item', items: ids });
    assert.equal(await page.textContent('#mode-name'), '실기 시험');
    assert.equal(await page.textContent('#task-item'), '1. 공중 정지비행 (호버링)');
    assert.equal(await page.textContent('#task-step'), '1/8');
    assert.deepEqual(await page.$$eval('#task-list li', (lis) => lis.map((li) => [li.textContent, li.className])),
      titles.map((t, i) => [t, i ? '' : 'now']));
    // Scoring begins with the airframe 4 m over H, wherever the last run left it.
    await waitState(page, '!s.landed && s.y > 3 && Math.hypot(s.x, s.z + 15) < 0.3');
    await page.waitForFunction(() => { const e = window.__drone.exam; return !e.waitStart && e.leg; });
    await page.evaluate(() => window.droneCmds.push('arm:0'));
    const again = await resultSheet(page);
    assert.equal(again.badge, '실격');
    assert.deepEqual(again.results, titles.map(() => '—'));
    assert.equal(again.retryWrong, true);
    // Several items flown again are item practice in the log, the newest first.
    const [entry] = await storedLog(page);
    assert.equal(entry.kind, '항목 연습');
    assert.deepEqual(entry.items.map(([title, result]) => [title, result]), titles.map((t) => [t, '-']));
  }
  assert.equal((await storedLog(page)).length, 3);
  await page.click('#res-menu');
  assert.match(await page.textContent('#log-sum'), / · 채점 3회$/);
  await page.close();
});

test('a demonstration shows its sheet but is never logged', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  await page.evaluate(() => localStorage.removeItem('drone.log'));
  await page.evaluate(() => window.__drone.start('demo', ['straight']));
  assert.equal(await page.textContent('#mode-name'), '시범 비행');
  await crash(page);
  await sheetShown(page, 10_000);
  assert.match(await page.textContent('#res-sub'), /^시범 비행 · 비행 /);
  assert.equal(await visible(page, '#res-wrong'), false);
  assert.equal(await page.evaluate(() => localStorage.getItem('drone.log')), null);
  const mark = (await commands(page)).length;
  await page.click('#res-again');
  assert.equal(await visible(page, '#result'), false, 'the sheet gives way to the new run');
  assert.equal(await page.textContent('#mode-name'), '시범 비행');
  assert.ok((await commandsSince(page, mark)).includes('pos:0,4,-22.5,0'));
  await page.close();
});

// Runs before the page's scripts: while window.__holdStates is set, the states the
// module publishes do not reach the page, which draws its frames on the last one.
function holdableStates() {
  window.__holdStates = false;
  let publish;
  Object.defineProperty(window, 'droneState', {
    configurable: true,
    get: () => publish,
    set: (fn) => {
      publish = (text) => { if (!window.__holdStates) fn(text); };
    },
  });
}

test('a state is scored once, however many frames show it', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '', undefined, holdableStates);
  await page.evaluate(() => window.__drone.start('item', ['hover']));
  await page.waitForFunction(() => !window.__drone.exam.waitStart, null, { timeout: 30_000 });
  const scored = await page.evaluate(() => new Promise((done) => {
    const run = window.__drone.run;
    const times = [];
    const score = run.score;
    run.score = function counted(state, sticks) {
      times.push(state.t);
      return score.call(this, state, sticks);
    };
    window.__holdStates = true;
    let frames = 0;
    const count = () => {
      if (++frames < 10) requestAnimationFrame(count);
      else done(times);
    };
    requestAnimationFrame(count);
  }));
  assert.equal(new Set(scored).size, scored.length, scored.join(' '));
  await page.close();
});

test('top bar, control bar and wind chips queue their commands', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free');
  await page.waitForFunction(() => window.__cmds.includes('reset:H'));
  const during = async (act) => {
    const mark = (await commands(page)).length;
    await act();
    return commandsSince(page, mark);
  };
  const labels = [];
  const cams = await during(async () => {
    for (let i = 0; i < 4; i++) {
      await page.click('#cam');
      labels.push(await page.textContent('#cam-t'));
    }
  });
  assert.deepEqual(cams, ['cam:chase', 'cam:top', 'cam:fpv', 'cam:pilot']);
  assert.deepEqual(labels, ['뒤에서', '위에서', '기체 카메라', '조종자 자리']);
  assert.deepEqual(await during(async () => { await page.click('#zin'); await page.click('#zout'); }), ['zoom:1.25', 'zoom:0.8']);
  assert.deepEqual(await during(() => page.click('#reset')), ['reset:H']);
  assert.deepEqual(await during(() => page.click('#guide-btn')), ['guide:0']);
  assert.equal(await page.textContent('#guide-t'), '도우미 끔');
  const chosen = (key) => page.textContent(`.chips[data-key=${key}] .sel`);
  assert.equal(await chosen('guide'), '끄기', 'the menu shows the guide the button chose');
  assert.deepEqual(await during(() => page.click('#guide-btn')), ['guide:1']);
  assert.equal(await page.textContent('#guide-t'), '도우미 켬');
  await page.click('#menu-btn');
  // The menu's guide chip acts on the run at once, as the button does.
  assert.deepEqual(await during(() => page.click('.chips[data-key=guide] button[data-v="0"]')), ['guide:0']);
  assert.equal(await page.textContent('#guide-t'), '도우미 끔');
  assert.equal(await chosen('guide'), '끄기');
  const wind = await during(() => page.click('.chips[data-key=wind] button[data-v="3"]'));
  assert.equal(wind.length, 1);
  const [x, z, gust] = wind[0].slice('wind:'.length).split(',').map(Number);
  assert.ok(Math.abs(Math.hypot(x, z) - 5) < 0.02);
  assert.equal(gust, 0.3);
  assert.equal(await chosen('wind'), '세게 5m/s');
  assert.deepEqual(await during(() => page.click('.chips[data-key=sky] button[data-v=fog]')), ['sky:fog']);
  assert.equal(await chosen('sky'), '안개');
  await page.click('#go-exam');
  await page.click('#menu-btn');
  assert.deepEqual(await during(() => page.click('.chips[data-key=wind] button[data-v="0"]')), [], 'the full test keeps its wind');
  await page.close();
});

test('item practice guides: ring at the next point, altitude band, stick monitor', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?guide=1');
  await page.evaluate(() => window.__drone.start('item', ['hover']));
  await page.waitForFunction(() => window.__cmds.includes('ring:0.00,4.00,-22.50,1.00'), null, { timeout: 30_000 });
  await page.waitForSelector('#altbar:not(.hidden)');
  await page.waitForFunction(() => document.querySelectorAll('#altbar .scale span').length === 5);
  assert.deepEqual(await page.$$eval('#altbar .scale span', (ss) => ss.map((s) => s.textContent)), ['0', '2', '4', '6', '8']);
  const band = await page.$eval('#altbar .band', (el) => [el.offsetTop, el.offsetHeight]);
  assert.ok(Math.abs(band[0] - (230 - (4.5 / 8) * 230)) < 1.5 && Math.abs(band[1] - (1 / 8) * 230) < 1.5, String(band));
  assert.equal(await visible(page, '#stickmon'), true);
  assert.equal(await page.textContent('#task-item'), '1. 공중 정지비행 (호버링)');
  assert.match(await page.textContent('#task-meter'), /남은 거리 \d+\.\dm/);
  await page.close();
});

// A straight-line item practice ended by a crash once the airframe is on its line,
// in a page whose log was emptied first.
async function crashedStraightItem() {
  const page = await openTrainer(b);
  await page.evaluate(() => localStorage.removeItem('drone.log'));
  await page.evaluate(() => window.__drone.start('item', ['straight']));
  await waitState(page, '!s.landed && s.y > 3 && Math.abs(s.z + 22.5) < 0.3');
  await crash(page);
  return page;
}

test('a run started before the finished run\'s sheet still logs the finished run once', { skip: SKIP }, async () => {
  const page = await crashedStraightItem();
  await page.waitForTimeout(300);
  await page.evaluate(() => window.__drone.start('free'));
  // Well past the moment the cancelled sheet would have opened.
  await page.waitForTimeout(2500);
  const log = await storedLog(page);
  assert.equal(log.length, 1);
  assert.equal(log[0].fail, '공중에서 시동이 꺼짐');
  assert.equal(await page.textContent('#mode-name'), '자유 연습');
  await page.close();
});

test('a run started again from its sheet shows its own instruction, none of the last run\'s notices', { skip: SKIP }, async () => {
  const page = await crashedStraightItem();
  await sheetShown(page);
  // Pressed in the page: a click from outside waits for a slow page's frames,
  // long enough for the notices to go of themselves.
  const now = await page.evaluate(() => {
    document.getElementById('res-again').click();
    return {
      shown: [...document.getElementById('toast').children].map((n) => n.textContent),
      say: window.__drone.exam.fill(window.__drone.exam.list[0].say),
    };
  });
  // Software graphics bring the page's own warning about them, which stays.
  assert.deepEqual(now.shown.filter((text) => !text.includes('그래픽')), [now.say]);
  await page.close();
});

// Closing the window is the desktop program's test: headless Chromium closes a
// page without its pagehide about half the time.
test('a run that ends just before the page is reloaded is logged once', { skip: SKIP }, async () => {
  const page = await crashedStraightItem();
  // Well inside the 1.5 s before the result sheet.
  await page.reload();
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: FIRST_STATE });
  await page.waitForTimeout(2000);
  const log = await storedLog(page);
  assert.deepEqual(log.map((e) => [e.kind, e.fail]), [['항목 연습', '공중에서 시동이 꺼짐']]);
  await page.close();
});

// A phone's browser stops the timers of a page it no longer shows, and may end it
// later without a pagehide: the sheet's timer would then never log the run. A
// browser may also leave a page with only its pagehide, never hiding it first.
for (const how of ['hidden', 'left without being hidden']) {
  test(`a run that ends just before the page is ${how} is logged then, and once`, { skip: SKIP }, async () => {
    const page = await crashedStraightItem();
    const seen = await page.evaluate((hide) => {
      const showing = (state) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
        document.dispatchEvent(new Event('visibilitychange'));
      };
      if (hide) showing('hidden');
      else window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
      const sheetPending = document.getElementById('result').classList.contains('hidden');
      const logged = JSON.parse(localStorage.getItem('drone.log') ?? '[]').length;
      if (hide) showing('visible');
      else window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true }));
      return { sheetPending, logged };
    }, how === 'hidden');
    assert.deepEqual(seen, { sheetPending: true, logged: 1 });
    await page.waitForSelector('#result:not(.hidden)');
    const log = await storedLog(page);
    assert.deepEqual(log.map((e) => e.fail), ['공중에서 시동이 꺼짐']);
    await page.close();
  });
}

test('the altitude bar has its height from the first frame it shows', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?guide=1');
  await page.evaluate(() => {
    const bar = document.getElementById('altbar');
    new MutationObserver((_, obs) => {
      if (bar.classList.contains('hidden')) return;
      obs.disconnect();
      window.__firstBar = {
        labels: [...bar.querySelectorAll('.scale span')].map((s) => [s.textContent, parseFloat(s.style.top)]),
        now: parseFloat(bar.querySelector('.now').style.top),
      };
    }).observe(bar, { attributes: true, attributeFilter: ['class'] });
  });
  await page.evaluate(() => window.__drone.start('item', ['hover']));
  await page.waitForFunction(() => window.__firstBar, null, { timeout: 30_000 });
  const first = await page.evaluate(() => window.__firstBar);
  assert.deepEqual(first.labels.find(([v]) => v === '0'), ['0', 230], JSON.stringify(first));
  assert.ok(first.now > 0 && first.now < 230, JSON.stringify(first));
  await page.close();
});
