// Storage that refuses: switched off altogether (merely naming it throws, as with
// storage disabled or some private modes) or full when a run's entry is written.
// The trainer must still start and score, show the result, and never let the
// learner believe a refused entry was kept.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, visible, disqualifyInAir, SKIP } from './page-lib.js';
import { LOG_FAILED, RECORDS_NOT_KEPT } from '../web/records.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

function storageSwitchedOff() {
  Object.defineProperty(window, 'localStorage', {
    configurable: true,
    get() { throw new DOMException("Failed to read the 'localStorage' property from 'Window': Access is denied for this document.", 'SecurityError'); },
  });
}

function logStoreFull() {
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function full(key, value) {
    if (key === 'drone.log') throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return setItem.call(this, key, value);
  };
}

const notes = (page) => page.$$eval('#toast > div', (els) => els.map((el) => [el.className, el.textContent]));

test('refused storage: the page starts, the run is shown, and the learner is told its entry was not kept', { skip: SKIP, timeout: 180_000 }, async () => {
  for (const init of [storageSwitchedOff, logStoreFull]) {
    const page = await openTrainer(b, '', undefined, init);
    assert.equal(await visible(page, '#menu'), true, init.name);
    await page.click('.chips[data-key="sky"] button[data-v="dusk"]');
    await disqualifyInAir(page);
    assert.equal(await page.textContent('#res-title'), '공중에서 시동이 꺼짐', init.name);
    // The desktop program's note of a data folder that takes no files is not the
    // browser's to give.
    const told = (await notes(page)).filter(([, text]) => text === LOG_FAILED || text === RECORDS_NOT_KEPT);
    assert.deepEqual(told, [['fail', LOG_FAILED]], init.name);
    await page.close();
  }
});
