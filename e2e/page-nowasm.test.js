// A browser that runs no WebAssembly (switched off by a strict security mode on a
// managed computer, or too old) cannot run the simulation: the loading card then
// says so instead of loading for ever.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { SKIP } from './page-lib.js';
import { NO_WASM } from '../web/simlink.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

test('without WebAssembly the loading card says the simulator cannot run here', { skip: SKIP }, async () => {
  const page = await b.newPage(undefined, { expectErrors: [/WebAssembly/] });
  await page.addInitScript(() => { delete window.WebAssembly; });
  await page.goto(`${b.base}/index.html`);
  await page.waitForFunction((text) => document.getElementById('lmsg').textContent === text, NO_WASM, { timeout: 30_000 });
  assert.equal(await page.isVisible('#loading'), true);
  await page.close();
});
