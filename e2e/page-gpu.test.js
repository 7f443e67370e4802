// The graphics probe in the real browser: what the help line and the weak-graphics
// notification say under the test browser's software renderer and under a
// reported NVIDIA card, and that the probe lets go of its context before the
// simulation module takes its own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { FIRST_STATE, SKIP } from './page-lib.js';
import { tidy } from '../web/gpu.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

// Runs before the page's scripts: logs WebGL contexts handed out and released, and
// when the probe asks for its context and notifications come and go, on the page's
// clock. The probe runs in the same script turn as the notification's timer is set;
// a mutation observer would only hear of the help line once that turn has ended.
function watchGraphics() {
  const log = { contexts: [], probeAt: null, notes: [] };
  window.__graphics = log;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function watched(kind, ...rest) {
    const gl = getContext.call(this, kind, ...rest);
    if (kind.startsWith('webgl')) {
      if (this.id !== 'scene') log.probeAt ??= performance.now();
      log.contexts.push({ kind, scene: this.id === 'scene', got: gl?.constructor.name ?? null });
    }
    return gl;
  };
  for (const C of [WebGLRenderingContext, WebGL2RenderingContext]) {
    const getExtension = C.prototype.getExtension;
    C.prototype.getExtension = function watched(name) {
      const ext = getExtension.call(this, name);
      if (name === 'WEBGL_lose_context' && ext && !ext.watched) {
        const lose = ext.loseContext.bind(ext);
        ext.loseContext = () => {
          log.contexts.push({ lost: true });
          lose();
        };
        ext.watched = true;
      }
      return ext;
    };
  }
  new MutationObserver((changes) => {
    for (const c of changes) {
      if (c.target.id !== 'toast') continue;
      for (const n of c.addedNodes) log.notes.push({ text: n.textContent, kind: n.className, shownAt: performance.now(), node: n });
      for (const n of c.removedNodes) {
        const note = log.notes.find((e) => e.node === n);
        if (note) note.goneAt = performance.now();
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

const NVIDIA = 'ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Laptop GPU (0x00002520) Direct3D11 vs_5_0 ps_5_0, D3D11)';

// The debug extension answers an NVIDIA card, on detached canvases only: the
// probe's. The simulation's renderer reads the same name to pick its quality and
// must keep seeing the software rasteriser.
function answerNvidia(name) {
  for (const C of [WebGLRenderingContext, WebGL2RenderingContext]) {
    const getParameter = C.prototype.getParameter;
    C.prototype.getParameter = function answered(p) {
      if (p === 0x9246 && !this.canvas.isConnected) return name;
      return getParameter.call(this, p);
    };
  }
}

async function openWatched(...inits) {
  const page = await b.context.newPage();
  for (const [fn, arg] of inits) await page.addInitScript(fn, arg);
  await page.goto(`${b.base}/index.html`);
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: FIRST_STATE });
  return page;
}

const weakNotes = (page) => page.evaluate(() => window.__graphics.notes
  .filter((n) => n.text.startsWith('이 컴퓨터 그래픽('))
  .map(({ text, kind, shownAt, goneAt }) => ({ text, kind, after: shownAt - window.__graphics.probeAt, shownFor: goneAt - shownAt })));

// The probe's context is released before the simulation module asks for its own,
// which is still WebGL2.
async function assertProbeReleasedFirst(page) {
  const contexts = await page.evaluate(() => window.__graphics.contexts);
  const lost = contexts.findIndex((c) => c.lost);
  const scene = contexts.findIndex((c) => c.scene);
  assert.deepEqual(contexts[0], { kind: 'webgl2', scene: false, got: 'WebGL2RenderingContext' });
  assert.ok(lost > 0 && lost < scene, JSON.stringify(contexts));
  assert.equal(contexts[scene].got, 'WebGL2RenderingContext');
}

test('software renderer: "3D 가속 없음" in the help line and a notification after 2.5 s', { skip: SKIP, timeout: 180_000 }, async () => {
  const page = await openWatched([watchGraphics]);
  const raw = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    return gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
  });
  assert.match(raw, /SwiftShader/);
  const name = tidy(raw);
  assert.equal(await page.textContent('#gpu-line'), `이 컴퓨터: ${name} · 3D 가속 없음 — 화면이 매우 느릴 수 있어요`);
  await page.waitForFunction(() => window.__graphics.notes.some((n) => n.goneAt), null, { timeout: 60_000 });
  const [note, ...more] = await weakNotes(page);
  assert.equal(more.length, 0);
  assert.equal(note.text, `이 컴퓨터 그래픽(${name})이 약해 화면이 느릴 수 있어요 — ⌨ 조작 → 최소·권장 사양`);
  assert.equal(note.kind, 'minus');
  assert.ok(note.after >= 2450, `shown ${note.after} ms after start-up`);
  assert.ok(note.shownFor >= 8950, `shown for ${note.shownFor} ms`);
  await assertProbeReleasedFirst(page);
  await page.close();
});

test('an NVIDIA card: tier high, no notification; the module still gets WebGL2', { skip: SKIP, timeout: 180_000 }, async () => {
  const page = await openWatched([watchGraphics], [answerNvidia, NVIDIA]);
  assert.equal(await page.textContent('#gpu-line'), '이 컴퓨터: NVIDIA GeForce RTX 3060 Laptop GPU · 외장 그래픽 — 권장 사양 이상');
  await page.waitForFunction(() => performance.now() > window.__graphics.probeAt + 4000, null, { timeout: 30_000 });
  assert.deepEqual(await weakNotes(page), []);
  await assertProbeReleasedFirst(page);
  await page.close();
});
