// Not part of the suite: e2e/page-errors.test.js runs this file and checks that the
// tests named "fails:" fail and those named "passes:" pass. Each page reports an
// error in one of the ways a page can; the pattern /on purpose/ matches them all.
import { test, after } from 'node:test';
import { openBrowser, expectErrors } from './browser.js';

const b = await openBrowser();
after(() => b.close());

const throwLater = (page) => Promise.all([
  page.waitForEvent('pageerror'),
  page.evaluate(() => { setTimeout(() => { throw new Error('thrown on purpose'); }); }),
]);
const rejectLater = (page) => Promise.all([
  page.waitForEvent('pageerror'),
  page.evaluate(() => { Promise.reject(new Error('rejected on purpose')); }),
]);
// As the trainer's frame loop reports what it caught.
const logError = (page) => Promise.all([
  page.waitForEvent('console'),
  page.evaluate(() => requestAnimationFrame(() => console.error(new Error('caught on purpose')))),
]);

const cases = [
  ['fails: an uncaught exception', () => b.newPage(), throwLater],
  ['fails: an unhandled rejection', () => b.newPage(), rejectLater],
  ['fails: a console error', () => b.newPage(), logError],
  ['fails: a console error on a page opened through the context', () => b.context.newPage(), logError],
  ['fails: an error other than the one expected', () => b.newPage(undefined, { expectErrors: [/elsewhere/] }), throwLater],
  ['passes: an exception expected when the page is opened', () => b.newPage(undefined, { expectErrors: [/on purpose/] }), throwLater],
  ['passes: a console error expected on the page', async () => {
    const page = await b.newPage();
    expectErrors(page, 'caught on purpose');
    return page;
  }, logError],
  ['passes: a console log', () => b.newPage(), (page) => page.evaluate(() => console.log('on purpose'))],
];

for (const [name, open, provoke] of cases) {
  test(name, async () => {
    const page = await open();
    await provoke(page);
    await page.close();
  });
}

test('passes: every page of a browser opened with its expected errors', async () => {
  const lenient = await openBrowser({ expectErrors: [/on purpose/] });
  try {
    await throwLater(await lenient.newPage());
    await logError(await lenient.context.newPage());
  } finally {
    await lenient.close();
  }
});
