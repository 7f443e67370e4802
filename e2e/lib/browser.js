// Shared start-up for the end-to-end tests: Debian's Chromium driven by
// playwright-core, with software WebGL, against build/web served on loopback.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../tools/serve.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox',
  '--use-angle=swiftshader-webgl', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run',
];

// Starts the page server (build/web, or the folder `web` names, at "/",
// e2e/fixtures at "/test/") and a browser with a fresh profile. Call close() in
// the test's after hook. Other options such as { hasTouch: true } are handed to
// the browser context.
export async function openBrowser({ web = 'build/web', ...options } = {}) {
  const server = await startServer({
    '/': path.resolve(repo, web),
    '/test/': path.join(repo, 'e2e/fixtures'),
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-e2e-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 720 },
    ...options,
  });
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    base,
    context,
    async newPage(urlPath) {
      const page = await context.newPage();
      page.on('pageerror', (e) => console.error('page error:', e.message));
      if (urlPath) await page.goto(base + urlPath);
      return page;
    },
    async close() {
      await context.close();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
