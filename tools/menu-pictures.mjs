// Draws the menu's four mode pictures (web/img/*.jpg) from the running trainer in
// headless Chromium: `make web`, then `node tools/menu-pictures.mjs`.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openBrowser } from '../e2e/lib/browser.js';

// Each picture: the URL query, what to do once the page runs, and how long to let it fly.
const SHOTS = [
  ['free', '?start=free&ui=0&cam=chase&sky=day', "window.droneCmds.push('pos:0,4,-16,0')", 2500],
  ['item', '?ui=0&cam=pilot&sky=day', "window.__drone.start('item', ['circle'])", 9000],
  ['exam', '?ui=0&cam=pilot&sky=dusk', "window.__drone.start('exam')", 9000],
  ['demo', '?ui=0&cam=chase&sky=cloudy', "window.__drone.start('demo', ['straight'])", 14000],
];

const out = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../web/img');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pictures-'));
const b = await openBrowser();
try {
  for (const [name, query, act, wait] of SHOTS) {
    const page = await b.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(`${b.base}/index.html${query}`);
    await page.waitForFunction(() => window.__drone?.S, null, { timeout: 120_000 });
    await page.evaluate(act);
    await page.evaluate(() => document.getElementById('menu').classList.add('hidden'));
    await page.waitForTimeout(wait);
    const png = path.join(tmp, `${name}.png`);
    await page.screenshot({ path: png });
    execFileSync('convert', [png, '-resize', '640x400', '-quality', '82', path.join(out, `${name}.jpg`)]);
    await page.close();
  }
} finally {
  await b.close();
  fs.rmSync(tmp, { recursive: true, force: true });
}
