import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gpuInfo, tierOf, tidy, gpuLine, weakNote, watchScene, TIER, NO_3D, LOST_3D, BACK_3D } from '../gpu.js';

// A stand-in WebGL context: the renderer texts it answers, and whether it was released.
function fakeGl({ unmasked = '', renderer = '', debug = true, lose = true, throwOn = null } = {}) {
  const gl = {
    RENDERER: 0x1f01,
    lost: false,
    getExtension(name) {
      if (name === throwOn) throw new Error(`${name} broke`);
      if (name === 'WEBGL_debug_renderer_info') return debug ? { UNMASKED_RENDERER_WEBGL: 0x9246 } : null;
      if (name === 'WEBGL_lose_context') return lose ? { loseContext: () => { gl.lost = true; } } : null;
      return null;
    },
    getParameter(p) {
      if (p === 0x9246) return unmasked;
      if (p === 0x1f01) return renderer;
      return null;
    },
  };
  return gl;
}

// A document whose detached canvases hand out the given contexts by kind.
function fakeDocument(contexts) {
  const asked = [];
  return {
    asked,
    createElement(tag) {
      assert.equal(tag, 'canvas');
      const canvas = {
        getContext(kind) {
          asked.push(kind);
          return contexts[kind] ?? null;
        },
      };
      asked.push(canvas);
      return canvas;
    },
  };
}

test('renderer texts: tidied name and tier', () => {
  const cases = [
    // renderer text, tidied name, tier
    ['ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Laptop GPU (0x00002520) Direct3D11 vs_5_0 ps_5_0, D3D11)',
      'NVIDIA GeForce RTX 3060 Laptop GPU', 'high'],
    ['ANGLE (Intel, Intel(R) UHD Graphics 620 (0x00005917) Direct3D11 vs_5_0 ps_5_0, D3D11)',
      'Intel(R) UHD Graphics 620', 'mid'],
    ['ANGLE (Intel, Intel(R) HD Graphics 4000 (0x00000166) Direct3D11 vs_5_0 ps_5_0, D3D11)',
      'Intel(R) HD Graphics 4000', 'low'],
    ['ANGLE (AMD, AMD Radeon(TM) Graphics (0x00001638) Direct3D11 vs_5_0 ps_5_0, D3D11)',
      'AMD Radeon(TM) Graphics', 'mid'],
    ['AMD Radeon RX 6600', 'AMD Radeon RX 6600', 'high'],
    ['AMD Radeon Pro 5500M', 'AMD Radeon Pro 5500M', 'high'],
    ['ANGLE (Microsoft, Microsoft Basic Render Driver (0x0000008C) Direct3D11 vs_5_0 ps_5_0, D3D11)',
      'Microsoft Basic Render Driver', 'soft'],
    ['ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)',
      'Mesa Intel(R) UHD Graphics 620 (KBL GT2)', 'mid'],
    ['ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)',
      'Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE))', 'soft'],
    ['llvmpipe (LLVM 15.0.6, 256 bits)', 'llvmpipe (LLVM 15.0.6, 256 bits)', 'soft'],
    ['Intel(R) Arc(TM) A770 Graphics', 'Intel(R) Arc(TM) A770 Graphics', 'high'],
    ['Intel(R) Iris(R) Xe Graphics', 'Intel(R) Iris(R) Xe Graphics', 'mid'],
    ['Apple M2', 'Apple M2', 'high'],
    ['Apple GPU', 'Apple GPU', 'mid'],
    ['Mali-G78', 'Mali-G78', 'mid'],
    ['Adreno (TM) 650', 'Adreno (TM) 650', 'mid'],
    ['WebKit WebGL', 'WebKit WebGL', 'unknown'],
    ['', '', 'unknown'],
  ];
  for (const [text, name, tier] of cases) {
    assert.equal(tidy(text), name, text);
    assert.equal(tierOf(text), tier, text);
  }
});

test('overlapping names: soft before high, mid before low', () => {
  assert.equal(tierOf('Software Adapter (NVIDIA GeForce GTX 1050)'), 'soft');
  assert.equal(tierOf('Intel(R) UHD Graphics 630'), 'mid', 'also reads as Intel … HD Graphics');
  assert.equal(tierOf('intel hd graphics 520'), 'low', 'case does not matter');
});

test('the tier is graded on the name as read, before tidying', () => {
  // The device part alone would say nothing; the wrapper's vendor names the card.
  const raw = 'ANGLE (NVIDIA, Unknown Device (0x00001234) Direct3D11 vs_5_0 ps_5_0, D3D11)';
  const info = gpuInfo(fakeDocument({ webgl2: fakeGl({ unmasked: raw }) }));
  assert.deepEqual(info, { name: 'Unknown Device', tier: 'high' });
});

test('white space folds to single spaces before the 80-character cut', () => {
  const long = `  Some   Vendor\tGraphics  ${'X'.repeat(90)}  `;
  const name = tidy(long);
  assert.equal(name, `Some Vendor Graphics ${'X'.repeat(59)}`);
  assert.equal(name.length, 80);
  assert.equal(tidy('ANGLE (Intel,   Intel(R)  UHD   Graphics 620 (0x00005917) Direct3D11, D3D11)'), 'Intel(R) UHD Graphics 620');
});

test('probe: unmasked name first, then the context own, WebGL2 before WebGL, context released', () => {
  const nvidia = 'ANGLE (NVIDIA, NVIDIA GeForce GTX 1650 (0x00001F82) Direct3D11 vs_5_0 ps_5_0, D3D11)';
  const cases = [
    // contexts offered, name, tier
    [{ webgl2: fakeGl({ unmasked: nvidia, renderer: 'WebKit WebGL' }) }, 'NVIDIA GeForce GTX 1650', 'high'],
    [{ webgl2: fakeGl({ unmasked: '', renderer: 'Mali-G78' }) }, 'Mali-G78', 'mid'],
    [{ webgl2: fakeGl({ debug: false, renderer: 'WebKit WebGL' }) }, 'WebKit WebGL', 'unknown'],
    [{ webgl: fakeGl({ unmasked: 'Intel HD Graphics 3000' }) }, 'Intel HD Graphics 3000', 'low'],
    [{}, '', 'unknown'],
  ];
  for (const [contexts, name, tier] of cases) {
    assert.deepEqual(gpuInfo(fakeDocument(contexts)), { name, tier }, name);
    for (const gl of Object.values(contexts)) assert.equal(gl.lost, true, `${name}: context released`);
  }
  const doc = fakeDocument({ webgl: fakeGl({ unmasked: 'Apple GPU' }) });
  gpuInfo(doc);
  assert.deepEqual(doc.asked.map((a) => (typeof a === 'string' ? a : 'canvas')), ['canvas', 'webgl2', 'canvas', 'webgl'],
    'WebGL asked of a second canvas');
});

test('probe never throws; what was read before a failure stays', () => {
  const cases = [
    [undefined, '', 'unknown'],
    [{ createElement() { throw new Error('no DOM'); } }, '', 'unknown'],
    [fakeDocument({ webgl2: fakeGl({ unmasked: 'llvmpipe', throwOn: 'WEBGL_lose_context' }) }), 'llvmpipe', 'soft'],
    [fakeDocument({ webgl2: fakeGl({ unmasked: 'llvmpipe', throwOn: 'WEBGL_debug_renderer_info' }) }), '', 'unknown'],
    [fakeDocument({ webgl2: fakeGl({ unmasked: 'Apple M1', lose: false }) }), 'Apple M1', 'high'],
  ];
  for (const [doc, name, tier] of cases) assert.deepEqual(gpuInfo(doc), { name, tier });
});

test('probe: the desktop program\'s renderer name stands for the one the web engine masks', () => {
  const masked = () => fakeDocument({ webgl2: fakeGl({ unmasked: 'Apple GPU', renderer: 'WebKit WebGL' }) });
  const cases = [
    // host object, name, tier, WebGL asked
    [{ renderer: 'llvmpipe (LLVM 15.0.6, 256 bits)' }, 'llvmpipe (LLVM 15.0.6, 256 bits)', 'soft', false],
    [{ renderer: 'NVIDIA GeForce GTX 1650/PCIe/SSE2' }, 'NVIDIA GeForce GTX 1650/PCIe/SSE2', 'high', false],
    [{ renderer: '' }, 'Apple GPU', 'mid', true],
    [{ invoke() {} }, 'Apple GPU', 'mid', true],
    [{ renderer: 7 }, 'Apple GPU', 'mid', true],
    [{ get renderer() { throw new Error('gone'); } }, 'Apple GPU', 'mid', true],
    [undefined, 'Apple GPU', 'mid', true],
  ];
  for (const [host, name, tier, asked] of cases) {
    const doc = masked();
    assert.deepEqual(gpuInfo(doc, host), { name, tier }, name);
    assert.equal(doc.asked.length > 0, asked, `${name}: WebGL asked`);
  }
});

test('help line and weak-graphics notification', () => {
  const cases = [
    // info, help line, notification
    [{ name: 'Microsoft Basic Render Driver', tier: 'soft' },
      '이 컴퓨터: Microsoft Basic Render Driver · 3D 가속 없음 — 화면이 매우 느릴 수 있어요',
      '이 컴퓨터 그래픽(Microsoft Basic Render Driver)이 약해 화면이 느릴 수 있어요 — ⌨ 조작 → 최소·권장 사양'],
    [{ name: 'Intel(R) HD Graphics 4000', tier: 'low' },
      '이 컴퓨터: Intel(R) HD Graphics 4000 · 옛 내장 그래픽 — 최소 사양보다 낮을 수 있어요',
      '이 컴퓨터 그래픽(Intel(R) HD Graphics 4000)이 약해 화면이 느릴 수 있어요 — ⌨ 조작 → 최소·권장 사양'],
    [{ name: 'Intel(R) UHD Graphics 620', tier: 'mid' }, `이 컴퓨터: Intel(R) UHD Graphics 620 · ${TIER.mid}`, null],
    [{ name: 'Apple M2', tier: 'high' }, `이 컴퓨터: Apple M2 · ${TIER.high}`, null],
    [{ name: '', tier: 'unknown' }, '이 컴퓨터: 알 수 없음 · 그래픽 이름을 읽지 못했어요', null],
  ];
  for (const [info, line, note] of cases) {
    assert.equal(gpuLine(info), line);
    assert.equal(weakNote(info), note);
  }
});

// The notices standing after each event of the scene's canvas: the context lost
// and given back (once or again), or lost for good.
test('watchScene tells a lost context, and takes that back when the browser gives the context back', () => {
  const cases = [
    [[], []],
    [['webglcontextlost'], [['fail', LOST_3D]]],
    [['webglcontextlost', 'webglcontextrestored'], [['ok', BACK_3D]]],
    [['webglcontextlost', 'webglcontextrestored', 'webglcontextlost'], [['ok', BACK_3D], ['fail', LOST_3D]]],
    [['webglcontextlost', 'webglcontextrestored', 'webglcontextlost', 'webglcontextrestored'], [['ok', BACK_3D], ['ok', BACK_3D]]],
  ];
  for (const [events, standing] of cases) {
    const canvas = new EventTarget();
    canvas.getContext = () => ({});
    const shown = [];
    watchScene(canvas, (text, kind) => {
      const note = { kind, text, remove: () => shown.splice(shown.indexOf(note), 1) };
      shown.push(note);
      return note;
    });
    for (const type of events) canvas.dispatchEvent(new Event(type));
    assert.deepEqual(shown.map((n) => [n.kind, n.text]), standing, events.join(' '));
  }
});

test('watchScene tells at once that a canvas without WebGL2 draws no field', () => {
  const canvas = new EventTarget();
  canvas.getContext = () => null;
  const told = [];
  watchScene(canvas, (text, kind) => told.push([kind, text]));
  assert.deepEqual(told, [['fail', NO_3D]]);
});
