// Demonstration runs in the real page and module: start one through the URL,
// follow it through the page's inspection handle and read what the learner sees.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { openBrowser } from './browser.js';

// Until the simulation module is built there is nothing to fly: skipped, not failed.
const built = fs.existsSync(new URL('../../build/web/simcore.js', import.meta.url));

// A run flies in real time: the longest item takes about a minute and a half.
export const DEMO_TEST = { timeout: 300_000, skip: built ? false : 'the simulation module is not built yet' };

// A demonstration flies in real time and the module steps on display frames;
// software WebGL fills every pixel on the CPU, so a small canvas keeps the frame
// rate (and with it the pilot's control) near what a learner's machine gives.
const VIEW = { width: 320, height: 180 };

export async function openDemo(query) {
  const browser = await openBrowser();
  const page = await browser.newPage();
  await page.setViewportSize(VIEW);
  await page.goto(`${browser.base}/?start=demo&${query}`);
  return { browser, page };
}

// Where the run stands, in words a failing test can print.
export function runState(page) {
  return page.evaluate(() => {
    const d = window.__drone;
    const ex = d && d.exam;
    const S = d && d.S;
    return {
      started: !!ex,
      waiting: !!(ex && ex.waitStart),
      done: !!(ex && ex.done),
      passed: !!(ex && ex.passed),
      fail: ex ? ex.fail : null,
      base: ex ? ex.base : null,
      i: ex ? ex.i : null,
      leg: ex && ex.leg ? ex.leg.do : null,
      items: ex ? ex.list.map((e) => ({ id: e.id, side: e.side, result: e.result, why: e.why })) : [],
      at: S ? { t: S.t, x: S.x, y: S.y, z: S.z, yaw: S.yaw, mode: S.mode, armed: S.armed, landed: S.landed } : null,
    };
  });
}

// Polls until `done(state)` holds; on time-out fails with the last state seen,
// which tells which leg the run got stuck in.
export async function waitRun(page, done, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let st = await runState(page);
  while (!done(st)) {
    if (Date.now() > end) assert.fail(`run did not get there in ${timeoutMs / 1000} s: ${JSON.stringify(st)}`);
    await page.waitForTimeout(500);
    st = await runState(page);
  }
  return st;
}

// The result sheet as the learner reads it.
export async function resultSheet(page) {
  await page.waitForSelector('#result:not(.hidden)', { timeout: 15_000 });
  return page.evaluate(() => ({
    badge: document.getElementById('res-badge').textContent.trim(),
    title: document.getElementById('res-title').textContent.trim(),
    sub: document.getElementById('res-sub').textContent.trim(),
    results: [...document.querySelectorAll('#res-table td.r')].map((td) => td.textContent.trim()),
    retryWrong: !document.getElementById('res-wrong').classList.contains('hidden')
      && getComputedStyle(document.getElementById('res-wrong')).display !== 'none',
  }));
}

export const practiceLog = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('drone.log') || '[]'));

// One item flown start to end by the demonstration pilot: every item must come
// out S, the sheet must say so, and nothing may enter the practice log.
export async function flyItem(id, query = '', timeoutMs = 240_000) {
  const { browser, page } = await openDemo(`items=${id}${query ? `&${query}` : ''}`);
  try {
    const st = await waitRun(page, (s) => s.done, timeoutMs);
    assert.equal(st.fail, null, `disqualified: ${JSON.stringify(st)}`);
    assert.deepEqual(st.items.map((e) => [e.id, e.result, e.why]), [[id, 'S', []]], JSON.stringify(st));
    const sheet = await resultSheet(page);
    assert.equal(sheet.badge, '합격 수준');
    assert.equal(sheet.title, '모든 항목 S (만족)');
    assert.ok(sheet.sub.startsWith('시범 비행 · '), sheet.sub);
    assert.deepEqual(sheet.results, ['✓ S']);
    assert.equal(sheet.retryWrong, false, 'a demonstration never offers "U 항목만 다시"');
    assert.deepEqual(await practiceLog(page), [], 'a demonstration is not logged');
    return st;
  } finally {
    await browser.close();
  }
}
