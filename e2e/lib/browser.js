// Shared start-up for the end-to-end tests: Debian's Chromium driven by
// playwright-core, with software WebGL, against build/web served on loopback.
//
// Every page of the browser is watched. An uncaught exception or a console error
// fails the test during which it came, since the page's own frame loop catches and
// logs what would otherwise stop it. A test that provokes one on purpose names it,
// as a RegExp or as text the message contains (a console error's message ends with
// the address it came from, so a failed load is named by its address):
//   const page = await b.newPage('/test/bare.html', { expectErrors: [/droneSpec/] });
//   expectErrors(page, '/build.json');   // any page, e.g. one from openTrainer
//   openBrowser({ expectErrors: [...] }) // every page of that browser
import { afterEach } from 'node:test';
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../tools/serve.mjs';
import { isExpected, unexpectedErrors } from './page-errors.js';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox',
  '--use-angle=swiftshader-webgl', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run',
];

// Page errors no test has answered for yet, and what each page may report.
const unexpected = [];
const expected = new WeakMap();

// Lets `page` report errors matching any of the patterns without failing the test.
export function expectErrors(page, ...patterns) {
  expected.set(page, [...(expected.get(page) ?? []), ...patterns]);
}

function watch(page, everyPage) {
  const seen = (kind, message, detail = message) => {
    if (isExpected([...everyPage, ...(expected.get(page) ?? [])], message)) return;
    const error = `${kind} on ${page.url()}: ${detail}`;
    if (!unexpected.includes(error)) console.error(`page ${kind}: ${detail}`);
    unexpected.push(error);
  };
  page.on('pageerror', (e) => seen('error', e.message, e.stack || e.message));
  page.on('console', (m) => {
    if (m.type() !== 'error') return;
    const { url, lineNumber } = m.location();
    // The browser asks for an icon of its own accord where a document names
    // none (the tables, build.json); the test server has none to give.
    if (url && new URL(url).pathname === '/favicon.ico') return;
    seen('console error', url ? `${m.text()} (${url}:${lineNumber + 1})` : m.text());
  });
}

// Fails the test that just ran with the errors its pages reported.
function reportPageErrors() {
  if (unexpected.length > 0) throw unexpectedErrors(unexpected.splice(0));
}

// Only in a test file's process: benchmarks and tools use this module too, and
// a hook would make them test runs.
if (/\.test\.[cm]?js$/.test(process.argv[1] ?? '')) afterEach(reportPageErrors);

// Starts the page server (build/web, or the folder `web` names, at "/",
// e2e/fixtures at "/test/") and a browser with a fresh profile. Call close() in
// the test's after hook. Options such as { hasTouch: true } are handed to the
// browser context, except expectErrors (see above) and preferences, the
// browser's own settings a user sets, e.g. { webkit: { webprefs: { minimum_font_size: 20 } } }.
export async function openBrowser({ web = 'build/web', expectErrors: everyPage = [], preferences, ...options } = {}) {
  const server = await startServer({
    '/': path.resolve(repo, web),
    '/test/': path.join(repo, 'e2e/fixtures'),
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-e2e-'));
  if (preferences) {
    fs.mkdirSync(path.join(profile, 'Default'));
    fs.writeFileSync(path.join(profile, 'Default/Preferences'), JSON.stringify(preferences));
  }
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 720 },
    ...options,
  });
  for (const page of context.pages()) watch(page, everyPage);
  context.on('page', (page) => watch(page, everyPage));
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    base,
    context,
    async newPage(urlPath, { expectErrors: patterns = [] } = {}) {
      const page = await context.newPage();
      expectErrors(page, ...patterns);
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
