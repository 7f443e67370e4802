// The graphics probe: the renderer name WebGL reports for this computer, graded
// into a tier so that a learner on weak graphics is told why the field stutters.
// It only informs; no setting of the simulation depends on it.

// Tested in this order: a software renderer may also name the card it stands in
// for ("Software … NVIDIA"), and Intel's UHD names also read as "Intel … HD Graphics".
const TIERS = [
  ['soft', /SwiftShader|llvmpipe|softpipe|Basic Render|Software/i],
  ['high', /NVIDIA|GeForce|RTX|GTX|Quadro|Radeon\s*(RX|Pro)|Intel.*\bArc\b|Apple M\d/i],
  ['mid', /UHD|Iris|Radeon\(TM\)|Radeon Graphics|Vega|Apple GPU|Adreno|Mali/i],
  ['low', /Intel.*HD Graphics|HD Graphics \d/i],
];

// What each tier means for the learner.
export const TIER = {
  soft: '3D 가속 없음 — 화면이 매우 느릴 수 있어요',
  low: '옛 내장 그래픽 — 최소 사양보다 낮을 수 있어요',
  mid: '요즘 내장 그래픽 — 최소 사양 이상',
  high: '외장 그래픽 — 권장 사양 이상',
  unknown: '그래픽 이름을 읽지 못했어요',
};

// Chromium's translation layer wraps the device: "ANGLE (vendor, device (0x…)
// Direct3D11 …, D3D11)" or "ANGLE (vendor, device, OpenGL 4.6)".
const ANGLE = /^ANGLE \([^,]*,\s*(.+?)(?:\s*\(0x[0-9a-f]+\))?(?:\s+Direct3D.*|\s+OpenGL.*|,.*)?\)?$/i;
const NAME_MAX = 80;

export function tierOf(n) {
  const s = String(n ?? '');
  if (!s) return 'unknown';
  return TIERS.find(([, re]) => re.test(s))?.[0] ?? 'unknown';
}

export function tidy(s) {
  const text = String(s ?? '');
  const device = ANGLE.exec(text)?.[1] ?? text;
  return device.replace(/\s+/g, ' ').trim().slice(0, NAME_MAX);
}

// Only the renderer's name is read: a context without the buffers a drawing needs
// is quicker to make and names the same renderer.
const PROBE = { antialias: false, depth: false, stencil: false };

// The renderer name WebGL reports; never throws: a browser without WebGL, or one
// that refuses the context, gives an empty name.
function webglRenderer(doc) {
  let name = '';
  try {
    const gl = doc.createElement('canvas').getContext('webgl2', PROBE) || doc.createElement('canvas').getContext('webgl', PROBE);
    if (gl) {
      const debug = gl.getExtension('WEBGL_debug_renderer_info');
      name = String((debug && gl.getParameter(debug.UNMASKED_RENDERER_WEBGL)) || gl.getParameter(gl.RENDERER) || '');
      // Released at once, so that the probe holds no second context beside the
      // simulation's own (browsers cap how many a page may have).
      gl.getExtension('WEBGL_lose_context')?.loseContext();
    }
  } catch { /* the name keeps what was read before */ }
  return name;
}

// The desktop program's web engine hides the renderer from WebGL ("Apple GPU" on
// every computer), so the program asks the GL driver itself and puts the name
// beside its bridge; empty in a browser, or when the driver did not answer.
function hostRenderer(host) {
  try {
    return typeof host?.renderer === 'string' ? host.renderer : '';
  } catch {
    return '';
  }
}

// Never throws; a name that cannot be read gives the unknown tier.
export function gpuInfo(doc = globalThis.document, host = globalThis.droneHost) {
  const name = hostRenderer(host) || webglRenderer(doc);
  return { name: tidy(name), tier: tierOf(name) };
}

const shownName = (info) => info.name || '알 수 없음';

// The help dialog's line about this computer's graphics.
export function gpuLine(info) {
  return `이 컴퓨터: ${shownName(info)} · ${TIER[info.tier] ?? TIER.unknown}`;
}

// The notification for weak graphics, or null when the graphics are not weak.
export function weakNote(info) {
  if (info.tier !== 'soft' && info.tier !== 'low') return null;
  return `이 컴퓨터 그래픽(${shownName(info)})이 약해 화면이 느릴 수 있어요 — ⌨ 조작 → 최소·권장 사양`;
}

// What the learner is told when the field cannot be drawn. The simulation goes on
// without a picture, so the run is still flown (by the minimap) and scored.
export const NO_3D = '이 컴퓨터에서는 3D 화면(WebGL2)을 그릴 수 없어 시험장이 보이지 않아요 — 비행과 채점은 돼요. 그래픽 드라이버를 업데이트하거나 최신 크롬·엣지로 열어 주세요';
export const LOST_3D = '3D 화면이 멈췄어요 (그래픽 드라이버가 다시 시작됨) — 비행과 채점은 이어져요. 화면이 다시 나오지 않으면 이 비행을 마친 뒤 페이지를 새로 고치거나 프로그램을 다시 열어 주세요';
export const BACK_3D = '3D 화면이 다시 나와요 — 비행과 채점은 그대로 이어져요';

// Called once the simulation has started on its canvas: tells now when the
// browser gave it no WebGL2 context, and later when the context is lost (a driver
// reset) and when the browser gives it back, after which the simulation draws the
// field again.
// tell(text, kind) shows a notice of that kind ('fail' or 'ok') and returns it,
// so that the notice of a loss is taken back (`remove()`) once it no longer holds.
export function watchScene(canvas, tell) {
  let drawn = false;
  try { drawn = !!canvas.getContext('webgl2'); } catch { /* not drawn */ }
  if (!drawn) tell(NO_3D, 'fail');
  let lost = null;
  canvas.addEventListener('webglcontextlost', () => { lost = tell(LOST_3D, 'fail'); });
  canvas.addEventListener('webglcontextrestored', () => {
    lost?.remove();
    lost = null;
    tell(BACK_3D, 'ok');
  });
}
