// Rotor sound and spoken calls in the real browser: the page's audio graph is
// recorded where it meets the output, and speech is watched where it reaches the
// browser's synthesis (both through init scripts, see lib/listen.js).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { tapAudioOutput, watchSpeech } from './lib/listen.js';
import { powerSpectrum, peakHz, shareBelow, rms } from './lib/spectrum.js';
import { openTrainer, waitState, reopenWith, SKIP } from './page-lib.js';

// Software WebGL fills every pixel on the CPU: a small page keeps the frame rate
// up while the demonstration pilot flies.
const SMALL = { width: 320, height: 180 };
// Levels approach their targets with 0.1 s time constants: settled after this.
const SETTLE_MS = 1000;

let b;
before(async () => {
  if (SKIP) return;
  b = await openBrowser();
  await b.context.addInitScript(tapAudioOutput);
  await b.context.addInitScript(watchSpeech);
});
after(() => b?.close());

async function listen(page, seconds = 1) {
  const { rate, samples } = await page.evaluate((s) => window.__recordOutput(s), seconds);
  return { level: rms(samples), spectrum: powerSpectrum(samples, rate) };
}

const toneHz = (heard) => peakHz(heard.spectrum, 40, 400);

test('the sound alone: there at full spin, gone at idle, its tone following the rotor', { skip: SKIP }, async () => {
  const page = await b.newPage('/test/sound.html');
  await page.click('#go');
  const at = async (spin, dist) => {
    await page.evaluate(([s, d]) => { window.rotor = { spin: s, dist: d }; }, [spin, dist]);
    await page.waitForTimeout(SETTLE_MS);
    return listen(page);
  };
  const full = await at(1, 12);
  assert.ok(full.level > 0.03, `full spin level ${full.level}`);
  assert.ok(Math.abs(toneHz(full) - 170) < 2, `full spin tone ${toneHz(full)} Hz`);
  // The noise band reaches past the tone's band, yet nearly all energy stays low.
  assert.ok(shareBelow(full.spectrum, 1500) > 0.95, `share below 1.5 kHz ${shareBelow(full.spectrum, 1500)}`);
  const half = await at(0.5, 12);
  assert.ok(Math.abs(toneHz(half) - 115) < 2, `half spin tone ${toneHz(half)} Hz`);
  assert.ok(half.level < full.level);
  const far = await at(1, 24);
  assert.ok(Math.abs(far.level / full.level - 0.5) < 0.05, `twice as far: ${far.level / full.level} of the level`);
  const idle = await at(0, 12);
  assert.ok(idle.level < 1e-4, `idle level ${idle.level}`);
  await page.close();
});

test('the trainer sounds while armed, follows the button and stops when disarmed', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free', SMALL);
  const connected = () => page.evaluate(() => window.__recordOutput(0.01).then(() => true, () => false));
  assert.equal(await connected(), false, 'no audio before the first gesture');
  await page.keyboard.press('Enter');
  await waitState(page, 's.armed');
  await page.waitForTimeout(SETTLE_MS);
  const spin = await page.evaluate(() => window.__drone.S.spin);
  const armed = await listen(page);
  assert.ok(armed.level > 0.01, `armed level ${armed.level}`);
  assert.ok(Math.abs(toneHz(armed) - (60 + 110 * spin)) < 3, `tone ${toneHz(armed)} Hz at spin ${spin}`);

  await page.click('#snd');
  assert.equal(await page.textContent('#snd'), '🔇');
  assert.equal(await page.evaluate(() => localStorage.getItem('drone.sound')), '0');
  assert.ok((await listen(page, 0.3)).level < 1e-6, 'switched off at once');
  await page.click('#snd');
  assert.equal(await page.textContent('#snd'), '🔊');
  assert.ok((await listen(page, 0.3)).level > 0.01, 'switched on at once');

  await page.keyboard.press('Enter');
  await waitState(page, '!s.armed');
  await page.waitForTimeout(SETTLE_MS);
  assert.ok((await listen(page)).level < 1e-4, 'disarmed: silent');

  await reopenWith(page, b, { 'drone.sound': '0' });
  assert.equal(await page.textContent('#snd'), '🔇');
  await page.close();
});

const spoken = (page) => page.evaluate(() => window.__spoken.slice());
const said = (log) => log.filter((e) => e !== 'cancel').map((e) => e.text);

// Every phrase in Korean at 1.05, with whatever was being said cancelled first.
function assertEachCancelsFirst(log) {
  log.forEach((e, i) => {
    if (e === 'cancel') return;
    assert.equal(log[i - 1], 'cancel', `"${e.text}" cancels first`);
    assert.equal(e.lang, 'ko-KR');
    assert.ok(Math.abs(e.rate - 1.05) < 1e-6, `rate ${e.rate}`);
  });
}

async function sheetShown(page, timeout = 240_000) {
  await page.waitForSelector('#result:not(.hidden)', { timeout });
  return page.textContent('#res-badge');
}

test('the emergency item speaks its call, and the sheet its verdict', { skip: SKIP, timeout: 300_000 }, async () => {
  const page = await b.newPage();
  await page.setViewportSize(SMALL);
  await page.goto(`${b.base}/?start=demo&items=emergency`);
  assert.equal(await sheetShown(page), '합격 수준');
  const log = await spoken(page);
  assert.deepEqual(said(log), ['비상', '모든 항목 만족입니다']);
  assertEachCancelsFirst(log);
  await page.close();
});

test('a U item and a disqualification are spoken, also with the sound off', { skip: SKIP, timeout: 300_000 }, async () => {
  const page = await b.newPage();
  await page.setViewportSize(SMALL);
  await reopenWith(page, b, { 'drone.sound': '0' });
  assert.equal(await page.textContent('#snd'), '🔇');
  await page.evaluate(() => window.__drone.start('demo', ['takeoff']));
  await page.waitForFunction(() => window.__drone.exam.leg, null, { timeout: 60_000 });
  // The engine's own marking, as a slip of the pilot would give it.
  await page.evaluate(() => window.__drone.exam.U('시험용 감점'));
  assert.equal(await sheetShown(page), '불합격');
  assert.deepEqual(said(await spoken(page)), ['불만족 항목이 있습니다']);

  await page.evaluate(() => window.__drone.start('item', ['straight']));
  assert.equal((await spoken(page)).at(-1), 'cancel', 'a new start silences the last verdict');
  await waitState(page, '!s.landed && s.y > 3 && Math.abs(s.z + 22.5) < 0.3');
  await page.waitForFunction(() => window.__drone.exam.leg, null, { timeout: 30_000 });
  await page.evaluate(() => window.droneCmds.push('arm:0'));
  assert.equal(await sheetShown(page, 30_000), '실격');
  const log = await spoken(page);
  assert.deepEqual(said(log), ['불만족 항목이 있습니다', '실격입니다']);
  assertEachCancelsFirst(log);
  await page.close();
});

test('two quick phrases: the second cancels the first', { skip: SKIP }, async () => {
  const page = await b.newPage('/test/sound.html');
  await page.evaluate(async () => {
    const { speak } = await import('/sound.js');
    speak('하나');
    speak('둘');
  });
  const log = await spoken(page);
  assert.deepEqual(log.map((e) => (e === 'cancel' ? e : e.text)), ['cancel', '하나', 'cancel', '둘']);
  await page.close();
});
