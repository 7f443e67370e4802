import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import {
  openTrainer, commands, commandsSince, waitState, visible, sceneImage, stillScene, nextState, watchNotices, noticesShown, SKIP,
} from './page-lib.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

const stick = (page, name, test) => page.waitForFunction(`(() => { const v = window.droneIn[${JSON.stringify(name)}]; return ${test}; })()`);

test('flying keys act by physical key code, also with a Korean input method', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free');
  await page.keyboard.down('KeyW');
  await stick(page, 'thr', 'v > 0.5');
  await page.keyboard.up('KeyW');
  await stick(page, 'thr', 'v === 0');
  // A Korean input method reports the character it types; the key code stays.
  const key = (type, code, k) => page.evaluate(([t, c, kk]) =>
    window.dispatchEvent(new KeyboardEvent(t, { code: c, key: kk, bubbles: true })), [type, code, k]);
  await key('keydown', 'KeyD', 'ㅇ');
  await stick(page, 'yaw', 'v > 0.5');
  await key('keyup', 'KeyD', 'ㅇ');
  await stick(page, 'yaw', 'v === 0');
  // Whatever has the focus outside a text field: the keys still act.
  const mark = (await commands(page)).length;
  await page.focus('#help-btn');
  await key('keydown', 'KeyM', 'ㅡ');
  await key('keyup', 'KeyM', 'ㅡ');
  await key('keydown', 'KeyC', 'ㅊ');
  await key('keyup', 'KeyC', 'ㅊ');
  assert.deepEqual(await commandsSince(page, mark), ['mode:atti', 'cam:chase']);
  assert.equal(await page.textContent('#cam-t'), '뒤에서');
  await page.close();
});

test('a held key acts once; after the window lost the keyboard its next press acts, even marked a repeat', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free');
  const key = (type, repeat = false) => page.evaluate(([t, r]) =>
    window.dispatchEvent(new KeyboardEvent(t, { code: 'KeyM', key: 'm', repeat: r, bubbles: true })), [type, repeat]);
  const mark = (await commands(page)).length;
  await key('keydown');
  await key('keydown', true);
  // Let go in another window: the page never sees the release, and the web engine
  // marks the next press a repeat.
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await key('keydown', true);
  await key('keyup');
  // A release some systems swallow (with Command held on a Mac): the next press is
  // not marked a repeat and acts.
  await key('keydown');
  await key('keydown');
  assert.deepEqual(await commandsSince(page, mark), ['mode:atti', 'mode:gps', 'mode:atti', 'mode:gps']);
  await page.close();
});

test('keys typed into the learner field are the field\'s; Escape still closes the menu', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  await waitState(page, 's.landed && !s.armed');
  const mark = (await commands(page)).length;
  await page.click('#learner');
  await page.keyboard.type('Mc Kim');
  await page.keyboard.down('KeyW');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.droneIn.thr), 0, 'W typed into the field');
  await page.keyboard.up('KeyW');
  await page.keyboard.press('Backspace');
  // A Korean input method composing a syllable: its key-downs carry the key codes.
  await page.evaluate(() => {
    const field = document.getElementById('learner');
    for (const code of ['KeyM', 'KeyC', 'KeyD', 'Space', 'Enter']) {
      field.dispatchEvent(new KeyboardEvent('keydown', { code, key: 'Process', isComposing: true, bubbles: true }));
    }
  });
  await page.keyboard.press('Enter');
  assert.equal(await page.inputValue('#learner'), 'Mc Kim');
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('drone.set')).learner), 'Mc Kim');
  assert.deepEqual((await commandsSince(page, mark)).filter((c) => /^(arm|mode|cam):/.test(c)), []);
  assert.deepEqual(await page.evaluate(() => window.droneIn), { thr: 0, yaw: 0, pitch: 0, roll: 0 });
  await page.keyboard.press('Escape');
  assert.equal(await visible(page, '#menu'), false);
  // The field went with the menu: the keys fly again.
  await page.keyboard.down('KeyW');
  await stick(page, 'thr', 'v > 0.5');
  await page.keyboard.up('KeyW');
  await page.close();
});

test('the two-stick gesture arms once per hold and disarms on the next', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free');
  await waitState(page, 's.landed && !s.armed && Math.abs(s.z + 15) < 0.3');
  const gesture = ['KeyS', 'KeyD', 'ArrowDown', 'ArrowLeft'];
  // Holds the gesture until its notification shows, then 2 s longer.
  const hold = async (note) => {
    const mark = (await commands(page)).length;
    for (const k of gesture) await page.keyboard.down(k);
    await page.waitForFunction((t) => document.getElementById('toast').textContent.includes(t), note);
    await page.waitForTimeout(2000);
    for (const k of gesture) await page.keyboard.up(k);
    return (await commandsSince(page, mark)).filter((c) => c.startsWith('arm:'));
  };
  assert.deepEqual(await hold('시동 걸림 (두 막대) — 막대를 가운데로'), ['arm:1']);
  await waitState(page, 's.armed');
  assert.deepEqual(await hold('시동 꺼짐 (두 막대)'), ['arm:0']);
  await waitState(page, '!s.armed');
  await page.close();
});

test('Enter arms on the ground and refuses in the air', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free');
  await waitState(page, 's.landed && !s.armed');
  let mark = (await commands(page)).length;
  // A button that has the focus does not also take the Enter as its click.
  await page.focus('#zin');
  await page.keyboard.press('Enter');
  assert.deepEqual(await commandsSince(page, mark), ['arm:1']);
  await waitState(page, 's.armed');
  await page.evaluate(() => window.droneCmds.push('pos:0,5,-15,0'));
  await waitState(page, '!s.landed && s.y > 3');
  mark = (await commands(page)).length;
  await watchNotices(page);
  await page.keyboard.press('Enter');
  assert.deepEqual((await commandsSince(page, mark)).filter((c) => c.startsWith('arm')), []);
  const notices = await noticesShown(page);
  assert.ok(notices.some((t) => t.includes('공중에서는 시동을 끌 수 없어요')), JSON.stringify(notices));
  // Told for its time, then gone.
  await page.waitForFunction(() => !document.getElementById('toast').textContent.includes('공중에서는'));
  await page.close();
});

test('with touch in the URL the sticks show on a desktop and follow the mouse while held', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free&touch');
  assert.ok(await page.evaluate(() => document.body.classList.contains('touch')));
  const r = await page.locator('#st-r').boundingBox();
  const [cx, cy] = [r.x + r.width / 2, r.y + r.height / 2];
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  // Dragged up and far to the left of the circle: on the unit circle, 45° up-left.
  await page.mouse.move(cx - 400, cy - 400, { steps: 4 });
  await stick(page, 'pitch', 'Math.abs(v - Math.SQRT1_2) < 1e-6');
  await stick(page, 'roll', 'Math.abs(v + Math.SQRT1_2) < 1e-6');
  await page.mouse.up();
  await stick(page, 'pitch', 'v === 0');
  await stick(page, 'roll', 'v === 0');
  await page.close();
});

// Where the page's own context-menu and wheel listeners have run: a listener of the
// test, added last, sees whether the event was cancelled.
function noteCancels(page, type) {
  return page.evaluate((t) => {
    window.__cancels = [];
    window.addEventListener(t, (e) => window.__cancels.push(`${e.target.id || e.target.tagName}:${e.defaultPrevented}`));
  }, type);
}
const cancels = (page) => page.evaluate(() => window.__cancels.splice(0));

test('a touchpad pinch over the view or a dialog leaves the page at its size', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free');
  const cdp = await page.context().newCDPSession(page);
  // Chromium sends a touchpad pinch as wheel events with ctrlKey set.
  const pinch = (x, y, scaleFactor) => cdp.send('Input.synthesizePinchGesture', { x, y, scaleFactor, gestureSourceType: 'mouse' });
  const scale = () => page.evaluate(() => visualViewport.scale);
  await noteCancels(page, 'wheel');
  await pinch(640, 400, 2);
  assert.equal(await scale(), 1, 'pinched over the 3D view');
  const seen = await cancels(page);
  assert.ok(seen.length > 0 && seen.every((c) => c === 'scene:true'), seen.join());
  await page.keyboard.press('Escape');
  await page.waitForSelector('#menu:not(.hidden)');
  await pinch(640, 300, 2);
  assert.equal(await scale(), 1, 'pinched over the menu');
  await page.close();
});

test('a right-click opens no context menu, which would keep a held key\'s release, except in the name field', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free');
  await noteCancels(page, 'contextmenu');
  await page.keyboard.down('KeyW');
  await stick(page, 'thr', 'v > 0.5');
  await page.mouse.click(640, 400, { button: 'right' });
  await page.click('#zin', { button: 'right' });
  await page.click('#mode-name', { button: 'right' });
  await page.keyboard.up('KeyW');
  await stick(page, 'thr', 'v === 0');
  await page.keyboard.press('Escape');
  await page.click('#learner', { button: 'right' });
  assert.deepEqual(await cancels(page), ['scene:true', 'zin:true', 'mode-name:true', 'learner:false']);
  await page.close();
});

test('a menu picture pressed with a slight slip starts no drag: the press still clicks', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  const pic = await page.locator('#go-free img').boundingBox();
  await page.mouse.move(pic.x + 20, pic.y + 20);
  await page.mouse.down();
  await page.mouse.move(pic.x + 35, pic.y + 30, { steps: 3 });
  await page.mouse.up();
  await page.waitForSelector('#menu', { state: 'hidden' });
  await page.close();
});

test('a drag turns the chase view only when it begins on the view', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free&wind=0');
  await page.evaluate(() => window.droneCmds.push('cam:chase'));
  const still = await stillScene(page);
  const slide = async () => {
    await page.mouse.move(640, 400, { steps: 4 });
    await page.mouse.move(900, 400, { steps: 8 });
  };
  const twoStates = async () => {
    await nextState(page);
    await nextState(page);
  };
  const drag = async (from) => {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await slide();
    await page.mouse.up();
    await twoStates();
  };
  // Pressed on a button, then slid off it across the view.
  const zoom = await page.locator('#zin').boundingBox();
  await drag({ x: zoom.x + 5, y: zoom.y + 5 });
  assert.equal(await sceneImage(page), still, 'begun on a button');
  // Pressed on the view and let go where the page never heard it (outside the
  // window): the mouse then slides across the view with no button held.
  await page.mouse.move(500, 400);
  await page.dispatchEvent('#scene', 'mousedown', { button: 0, buttons: 1 });
  await slide();
  await twoStates();
  assert.equal(await sceneImage(page), still, 'released unheard');
  await drag({ x: 500, y: 400 });
  assert.notEqual(await sceneImage(page), still, 'begun on the view');
  await page.close();
});
