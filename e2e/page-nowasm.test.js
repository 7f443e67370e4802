// A browser that runs no WebAssembly (switched off by a strict security mode on a
// managed computer, or too old) cannot run the simulation: the loading card then
// says so instead of loading for ever. One that cannot compile the module while it
// streams in, or a server that sends it under another type, still runs it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, SKIP } from './page-lib.js';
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

const noStreaming = [
  ['a browser without streaming compile', { init: () => { delete WebAssembly.compileStreaming; } }],
  ['a server that sends the module as plain bytes', {
    prepare: (page) => page.route('**/simcore_bg.wasm', async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'application/octet-stream' } });
    }),
  }],
];
for (const [what, { init, prepare }] of noStreaming) {
  test(`the trainer starts under ${what}`, { skip: SKIP }, async () => {
    const page = await openTrainer(b, '', undefined, init, prepare);
    await page.locator('#loading').waitFor({ state: 'hidden' });
    await page.close();
  });
}
