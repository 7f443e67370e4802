// The trainer page's controller: start-up, runs, the per-frame loop, menus, the
// result sheet and the records. The one place that wires the DOM, local storage,
// the simulation module and the pure modules beside it.
import { DroneExam } from './exam.js';
import * as input from './input.js';
import { Pilot } from './pilot.js';
import { localStore } from './storage.js';
import { SET_KEY, loadSettings, sideOption } from './settings.js';
import {
  baseWind, windCmd, placeCmds, atStart, runName, wrongIds, gestureHeld, takesOver,
} from './runs.js';
import { ringTarget, ringText, wantAlt, scaleTop, barOffset } from './guides.js';
import { hudTexts, taskHead, taskMeters, taskList, fix1 } from './board.js';
import { drawField, drawDrone, drawReplay, COLORS } from './fieldmap.js';
import { verdict, trackSec, subLine, itemRow, replayAt } from './result.js';
import {
  FlyTime, PracticeLog, who, cleanLearner, markupName, logEntry, learnerNames, learnerRuns,
  summaryLine, runLine, shortTime, hm,
} from './records.js';
import { saveSession as sendSession } from './session.js';
import {
  bookRows, goalHours, goalPercent, passText, csvText, csvName, logCsvRows, bookCsvRows,
} from './book.js';

// Sound, the graphics probe and the calibration dialog are optional: without
// them the page runs as on a machine with no audio, unknown graphics and no pad.
const optional = (path) => import(path).catch(() => ({}));
const extras = Promise.all([optional('./sound.js'), optional('./gpu.js'), optional('./padsetup.js')]);

const $ = (id) => document.getElementById(id);
const show = (id) => $(id).classList.remove('hidden');
const hide = (id) => $(id).classList.add('hidden');
const shown = (id) => !$(id).classList.contains('hidden');

const CAMS = [['pilot', '조종자 자리'], ['chase', '뒤에서'], ['top', '위에서'], ['fpv', '기체 카메라']];
const TARGET_LEGS = new Set(['goto', 'takeoff', 'emergency', 'land']);
const TRAIL_MAX = 600;
// What each graphics tier means for the learner, for the help dialog.
const TIER = {
  soft: '3D 가속 없음 — 화면이 매우 느릴 수 있어요',
  low: '옛 내장 그래픽 — 최소 사양보다 낮을 수 있어요',
  mid: '요즘 내장 그래픽 — 최소 사양 이상',
  high: '외장 그래픽 — 권장 사양 이상',
  unknown: '그래픽 이름을 읽지 못했어요',
};

// The module drains and replaces the array, so it is looked up on every call.
function cmd(...cmds) {
  const q = window.droneCmds;
  if (Array.isArray(q)) q.push(...cmds);
}

function toast(text, kind = 'info', ms = 3200) {
  const box = $('toast');
  const el = element('div', text, kind);
  box.append(el);
  setTimeout(() => el.remove(), ms);
  while (box.children.length > 3) box.firstElementChild.remove();
}

const errText = (e) => (typeof e === 'string' ? e : e?.message ?? String(e));

// ---- start-up: build tag and tables --------------------------------------------
const params = new URLSearchParams(location.search);
const store = localStore();

async function buildTag() {
  try {
    const r = await fetch('./build.json');
    const v = r.ok ? (await r.json())?.v : undefined;
    if (v !== undefined && v !== null && v !== '') return v;
  } catch { /* the clock below defeats every cache instead */ }
  return Date.now();
}
const tag = await buildTag();
const table = async (name) => {
  const r = await fetch(`./${name}?v=${tag}`);
  if (!r.ok) throw new Error(`${name}: ${r.status}`);
  return r.json();
};
const [EX, CO, SPEC] = await Promise.all([table('exam.json'), table('course.json'), table('drone.json')]);

window.droneSpec = JSON.stringify(SPEC);
window.droneCourse = JSON.stringify(CO);
window.droneCmds = [];
window.droneIn = { thr: 0, yaw: 0, pitch: 0, roll: 0 };

// ---- controller state ------------------------------------------------------------
let S = null;
let fresh = false;
window.droneState = (text) => {
  S = JSON.parse(text);
  fresh = true;
};
window.droneReady = () => {};
const host = window.droneHost;
const invoke = typeof host?.invoke === 'function' ? host.invoke.bind(host) : null;

if (params.get('ui') === '0') document.body.classList.add('noui');

const [soundMod, gpuMod, padMod] = await extras;
const GPU = gpuMod.gpuInfo ? gpuMod.gpuInfo() : { name: '', tier: 'unknown' };
const gpuName = GPU.name || '알 수 없음';
$('gpu-line').textContent = `이 컴퓨터: ${gpuName} · ${TIER[GPU.tier] ?? TIER.unknown}`;

const set = loadSettings(store.get(SET_KEY), params);
const saveSet = () => store.set(SET_KEY, JSON.stringify(set));
const chips = [...document.querySelectorAll('.chips')];
function showSet() {
  for (const group of chips) {
    for (const b of group.querySelectorAll('button')) {
      b.classList.toggle('sel', String(set[group.dataset.key]) === b.dataset.v);
    }
  }
}
showSet();
cmd(`sky:${set.sky}`);

const keys = new input.Keys();
const pad = input.Pad ? new input.Pad() : { on: false, name: '', update: () => null, reload() {} };
const sticks = input.Sticks ? new input.Sticks($('sticks')) : { on: false, v: null };
const padSetup = padMod.PadSetup
  ? new padMod.PadSetup($('padset'), { onDone: () => { pad.reload(); padStatus(); } })
  : { open: () => show('padset') };
function padStatus() {
  const cfg = input.padConfig?.();
  $('pad-st').textContent = cfg?.id
    ? `맞춤 저장됨 · ${String(cfg.id).slice(0, 40)}`
    : pad.on ? `연결됨 (기본 배치) · ${pad.name.slice(0, 40)}` : '연결 안 됨 — 키보드·화면 막대로도 됩니다';
}
window.addEventListener('gamepadconnected', () => setTimeout(padStatus, 100));
padStatus();

// Without the sound module the switch still flips and is kept, as on a machine
// without audio.
function silentSound() {
  const s = {
    on: store.get('drone.sound') !== '0',
    update() {},
    toggle() {
      s.on = !s.on;
      store.set('drone.sound', s.on ? '1' : '0');
      return s.on;
    },
  };
  return s;
}
const sound = soundMod.Sound ? new soundMod.Sound() : silentSound();
const speak = soundMod.speak ?? (() => {});
$('snd').textContent = sound.on ? '🔊' : '🔇';

let mode = 'free';
let exam = null;
let pilot = null;
let lastT = null;
let lastStart = null;
let windDir = Math.random() * 2 * Math.PI;
let trail = [];
let rec = [];
let marks = [];
let guideOn = true;
let cam = 0;
let resultTimer = null;

if (GPU.tier === 'soft' || GPU.tier === 'low') {
  setTimeout(() => toast(`이 컴퓨터 그래픽(${gpuName})이 약해 화면이 느릴 수 있어요 — ⌨ 조작 → 최소·권장 사양`, 'minus', 9000), 2500);
}

// ---- records -------------------------------------------------------------------
const fly = new FlyTime(store);
const plog = new PracticeLog(store);
const addFly = (dt) => fly.add(who(set), dt);
window.addEventListener('pagehide', () => fly.save());

function showLog() {
  const log = plog.all();
  const name = who(set);
  const mine = learnerRuns(log, name);
  $('log-sum').textContent = summaryLine(name, fly.sec(name), mine.length);
  $('learners').replaceChildren(...learnerNames(fly.map, log).map((n) => {
    const o = element('option');
    o.value = markupName(n, true);
    return o;
  }));
  const items = mine.slice(0, 5).map((e) => {
    const line = runLine(e);
    const li = element('li');
    li.append(element('span', line.mark, line.cls), line.text);
    return li;
  });
  if (!items.length) items.push(element('li', '아직 기록이 없어요 — 항목 연습이나 실기 시험을 해 보세요', 'mut'));
  $('log-list').replaceChildren(...items);
}

function saveLog(sec) {
  plog.add(logEntry({
    at: new Date(), name: who(set), kind: lastStart.kind, items: lastStart.items, sec, exam,
  }));
}

// Hands a finished scored run to the desktop host as a session record file; in a
// browser there is no host to save to.
function saveSession(sec) {
  sendSession({ invoke, toast, kind: lastStart.kind, learner: who(set), settings: set, exam, sec, track: rec });
}

function showBook() {
  const hours = goalHours(set.goal);
  const head = element('tr');
  head.append(...['연습생', '모의비행 누적 (목표 대비)', '채점', '실기 시험 합격 수준', '마지막 연습'].map((t) => element('th', t)));
  const me = who(set);
  const rows = bookRows(fly.map, plog.all()).map((r) => {
    const tr = element('tr', undefined, r.name === me ? 'now' : '');
    const bar = element('span', undefined, 'prog');
    const fill = element('i');
    fill.style.width = `${goalPercent(r.sec, hours).toFixed(1)}%`;
    bar.append(fill);
    const time = element('td');
    time.append(bar, `${hm(r.sec)} / ${hours}시간`);
    tr.append(element('td', markupName(r.name)), time, element('td', `${r.n}회`),
      element('td', passText(r)), element('td', r.last ? shortTime(r.last.at) : '—'));
    return tr;
  });
  if (!rows.length) {
    const td = element('td', '아직 기록이 없어요', 'mut');
    td.colSpan = 5;
    const tr = element('tr');
    tr.append(td);
    rows.push(tr);
  }
  $('book-table').replaceChildren(head, ...rows);
}

// Handed to the web view as a download; the page never learns how it went.
function downloadCsv(name, rows) {
  const url = URL.createObjectURL(new Blob([csvText(rows)], { type: 'text/csv;charset=utf-8' }));
  const a = element('a');
  a.href = url;
  a.download = csvName(name, new Date());
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

// ---- runs ----------------------------------------------------------------------
function applyGuide() {
  guideOn = mode !== 'exam' && set.guide === '1';
  cmd(`guide:${guideOn ? 1 : 0}`);
  $('guide-t').textContent = guideOn ? '도우미 켬' : '도우미 끔';
  $('guide-btn').classList.toggle('on', guideOn);
}

function placeFor(ex) {
  const place = ex.startOf();
  cmd(...placeCmds(place, ex.windFor(), ex.list[0].id));
  if (place.air) ex.base = 4;
}

function start(kind, items) {
  // A list naming no known item (only possible from the URL) flies every item.
  if (items && !items.some((id) => EX.items.some((it) => it.id === id))) items = undefined;
  mode = kind;
  hide('menu');
  hide('result');
  // The sheet of a run that ended moments ago no longer opens, but the run is
  // still entered in the records.
  if (resultTimer !== null) {
    clearTimeout(resultTimer);
    resultTimer = null;
    keepResult(trackSec(rec));
  }
  trail = [];
  rec = [];
  marks = [];
  lastT = null;
  cmd('trail:clear');
  windDir = Math.random() * 2 * Math.PI;
  applyGuide();
  if (kind === 'free') {
    exam = null;
    pilot = null;
    hide('task');
    cmd('reset:H', 'mode:gps', windCmd(baseWind(set.wind, windDir)));
    $('mode-name').textContent = runName('free');
    return;
  }
  exam = new DroneExam(EX, CO, { items, side: sideOption(set.side), wind: baseWind(set.wind, windDir) });
  exam.wasAir = false;
  pilot = kind === 'demo' ? new Pilot(SPEC, exam) : null;
  placeFor(exam);
  exam.waitStart = exam.startOf();
  show('task');
  $('mode-name').textContent = runName(kind, exam.list);
  toast(exam.fill(exam.list[0].say), 'info', 6000);
  lastStart = { kind, items };
}

function startFromUrl() {
  const kind = params.get('start');
  if (kind === 'demo') start('demo', params.get('items')?.split(','));
  else if (kind === 'exam') start('exam');
  else if (kind === 'free') start('free');
}

// ---- controller loop -----------------------------------------------------------
let prev = performance.now();
let loaded = false;
let shownDone = false;
let cscT0 = null;
let cscLock = false;

function csc(inp) {
  if (!gestureHeld(S, inp)) {
    cscT0 = null;
    cscLock = false;
    return;
  }
  if (cscLock) return;
  cscT0 ??= performance.now();
  if (performance.now() - cscT0 > 800) {
    cscLock = true;
    const armed = S.armed;
    cmd(armed ? 'arm:0' : 'arm:1');
    toast(armed ? '시동 꺼짐 (두 막대)' : '시동 걸림 (두 막대) — 막대를 가운데로', 'ok');
  }
}

function flyPilot(inp) {
  if (fresh) pilot.out = pilot.update(S, pilot.lastT == null ? 0.05 : Math.max(0.01, S.t - pilot.lastT));
  pilot.lastT = S.t;
  const out = pilot.out ?? {};
  if (out.arm && !S.armed) cmd('arm:1');
  if (out.mode && out.mode !== S.mode) cmd(`mode:${out.mode}`);
  if (takesOver(inp)) {
    pilot = null;
    mode = 'exam';
    toast('조종을 넘겨받았어요 — 이어서 직접 해 보세요');
    return inp;
  }
  return { thr: out.thr || 0, yaw: out.yaw || 0, pitch: out.pitch || 0, roll: out.roll || 0 };
}

function score(inp) {
  const step = lastT === null ? 0 : Math.min(0.2, Math.max(0, S.t - lastT));
  lastT = S.t;
  exam.update(S, inp, step);
  if (exam.itemStart) {
    exam.itemStart = false;
    cmd(windCmd(exam.windFor()));
    toast(`${exam.item.title} — ${exam.fill(exam.item.say)}`, 'info', 7000);
  }
  if (!rec.length || S.t - rec[rec.length - 1][0] >= 0.1) {
    rec.push([S.t, S.x, S.y, S.z, S.yaw, Math.min(exam.i, exam.list.length - 1)]);
  }
  for (const ev of exam.events.splice(0)) {
    if (ev.kind === 'minus' && ev.text.startsWith('U ·')) marks.push([S.x, S.z, exam.i, ev.text]);
    toast(ev.text, ev.kind, ev.kind === 'call' ? 2500 : 4000);
    if (ev.kind === 'call') speak('비상');
  }
  if (exam.done && !shownDone) {
    shownDone = true;
    resultTimer = setTimeout(showResult, 1500);
  }
}

function extendTrail() {
  if (S.landed) return;
  const last = trail[trail.length - 1];
  if (last && Math.hypot(S.x - last[0], S.z - last[1]) <= 0.3) return;
  trail.push([S.x, S.z]);
  if (trail.length > TRAIL_MAX) trail.shift();
}

function frame(now) {
  try {
    const dt = Math.min(0.1, (now - prev) / 1000);
    prev = now;
    if (S && !loaded) {
      loaded = true;
      hide('loading');
      startFromUrl();
    }
    let inp = input.merge(keys.update(dt), pad.update(), sticks.on ? sticks.v : null);
    if (exam?.waitStart && S && fresh && atStart(exam.waitStart, S)) exam.waitStart = null;
    const waiting = !!exam?.waitStart;
    if (pilot && S && !waiting) inp = flyPilot(inp);
    if (!pilot) csc(inp);
    window.droneIn = inp;
    if (exam && S && fresh && !waiting) score(inp);
    if (!exam || !exam.done) shownDone = false;
    fresh = false;
    if (S) {
      showHud();
      extendTrail();
      const [px, pz] = CO.pilot;
      sound.update(S.armed ? S.spin : 0, Math.hypot(S.x - px, S.y - 1.6, S.z - pz));
      if (S.armed && !S.landed && !pilot) addFly(dt);
    }
    drawGuides(inp);
    drawMap();
    drawTask();
  } catch (e) {
    console.error(e);
  } finally {
    requestAnimationFrame(frame);
  }
}

// ---- heads-up display, guides, minimap, task board ------------------------------
// Text and class writes only when they change: the loop runs every display frame.
function put(el, text) {
  if (el.textContent !== text) el.textContent = text;
}

const hud = { alt: $('h-alt'), spd: $('h-spd'), yaw: $('h-yaw'), mode: $('h-mode'), wind: $('h-wind') };
function showHud() {
  const t = hudTexts(S);
  for (const k in hud) put(hud[k], t[k]);
  put($('arm'), S.armed ? '⏹ 시동 끄기' : '🔑 시동');
  $('arm').classList.toggle('on', !!S.armed);
  const atti = S.mode === 'atti';
  put($('mode'), `모드: ${atti ? '자세(ATTI)' : 'GPS'}`);
  $('mode').classList.toggle('on', atti);
}

const memo = { lastHover: null };
let ringSent = '';
const bar = {
  el: $('altbar'), scale: $('altbar').querySelector('.scale'), band: $('altbar').querySelector('.band'),
  now: $('altbar').querySelector('.now'), top: 0, H: 0,
};
const monDots = [...$('stickmon').querySelectorAll('i')];
// Reading the bar's height in the frame would force a layout every frame. Hidden,
// it measures 0: the last shown height stands until it shows again.
new ResizeObserver(([e]) => {
  if (e.contentRect.height) bar.shownH = e.contentRect.height;
}).observe(bar.el);

function drawGuides(inp) {
  const ring = ringText(guideOn ? ringTarget(exam, S, memo) : null);
  if (ring !== ringSent) {
    ringSent = ring;
    cmd(`ring:${ring}`);
  }
  const barOn = guideOn && !!S && !S.landed;
  bar.el.classList.toggle('hidden', !barOn);
  if (barOn) drawAltBar();
  const monOn = guideOn && !sticks.on;
  $('stickmon').classList.toggle('hidden', !monOn);
  if (monOn) {
    place(monDots[0], 50 + 42 * inp.yaw, 50 - 42 * inp.thr);
    place(monDots[1], 50 + 42 * inp.roll, 50 - 42 * inp.pitch);
  }
}

const styles = new WeakMap();
function setStyle(el, css) {
  if (styles.get(el) !== css) {
    styles.set(el, css);
    el.style.cssText = css;
  }
}
const place = (dot, left, top) => setStyle(dot, `left:${left}%;top:${top}%`);

function drawAltBar() {
  const alt = EX.tol.alt;
  const want = wantAlt(exam, S);
  const top = scaleTop(S.y, want);
  // Until the observer first reports, the height is read once, right after showing.
  bar.shownH ??= bar.el.clientHeight;
  const H = bar.shownH;
  if (top !== bar.top || H !== bar.H) {
    bar.top = top;
    bar.H = H;
    const labels = [];
    for (let v = 0; v <= top; v += 2) {
      const s = element('span', String(v));
      s.style.top = `${barOffset(v, top, H)}px`;
      labels.push(s);
    }
    bar.scale.replaceChildren(...labels);
  }
  bar.band.classList.toggle('hidden', want === null);
  if (want !== null) {
    const y0 = barOffset(want + alt, top, H);
    setStyle(bar.band, `top:${y0}px;height:${barOffset(want - alt, top, H) - y0}px`);
  }
  setStyle(bar.now, `top:${barOffset(S.y, top, H)}px`);
  bar.now.classList.toggle('bad', want !== null && Math.abs(S.y - want) > alt);
  put(bar.now.firstElementChild, `${fix1(S.y)}m`);
}

// The field itself never changes: drawn once, then copied under each frame's marks.
const mapCv = $('map');
const mapG = mapCv.getContext('2d');
const mapField = element('canvas');
mapField.width = mapCv.width;
mapField.height = mapCv.height;
const { k: mapK, P: mapP } = drawField(mapField.getContext('2d'), mapField, CO);
function drawMap() {
  const k = mapK;
  const P = mapP;
  mapG.clearRect(0, 0, mapCv.width, mapCv.height);
  mapG.drawImage(mapField, 0, 0);
  const leg = exam?.leg;
  if (leg && TARGET_LEGS.has(leg.do) && leg.tx !== undefined) {
    mapG.strokeStyle = '#fde68a';
    mapG.lineWidth = 2;
    mapG.beginPath();
    mapG.arc(...P(leg.tx, leg.tz), Math.max(4, k), 0, Math.PI * 2);
    mapG.stroke();
  }
  if (trail.length > 1) {
    mapG.strokeStyle = 'rgba(253,230,138,0.6)';
    mapG.lineWidth = 1.2;
    mapG.beginPath();
    mapG.moveTo(...P(...trail[0]));
    for (const p of trail) mapG.lineTo(...P(...p));
    mapG.stroke();
  }
  if (S) drawDrone(mapG, P, S.x, S.z, S.yaw);
}

let taskKey = '';
function drawTask() {
  if (!exam) return;
  const head = taskHead(exam);
  const meters = taskMeters(exam, S);
  const list = taskList(exam);
  const key = JSON.stringify([head, meters, list]);
  if (key === taskKey) return;
  taskKey = key;
  put($('task-item'), head.item);
  put($('task-step'), head.step);
  put($('task-say'), head.say);
  $('task-meter').replaceChildren(...meters.map((m) => element('span', m.text, m.cls)));
  $('task-list').replaceChildren(...list.map((e) => element('li', e.text, e.cls)));
}

function element(tag, text, cls) {
  const el = document.createElement(tag);
  if (text !== undefined) el.textContent = text;
  if (cls) el.className = cls;
  return el;
}

// ---- result sheet --------------------------------------------------------------
const resCv = $('res-map');
const resG = resCv.getContext('2d');

function replay(upto = 1) {
  const row = drawReplay(resG, resCv, CO, rec, marks, upto);
  if (row) put($('res-at'), replayAt(row, rec[0][0], exam?.list ?? []));
}

// The finished run's practice log entry and session record; never for a demonstration.
function keepResult(sec) {
  if (lastStart?.kind === 'demo') return;
  saveLog(sec);
  saveSession(sec);
}

function showResult() {
  resultTimer = null;
  const v = verdict(exam);
  const demo = lastStart?.kind === 'demo';
  const sec = trackSec(rec);
  $('res-badge').textContent = v.badge;
  $('res-badge').className = `badge ${v.cls}`;
  $('res-title').textContent = v.title;
  $('res-sub').textContent = subLine(sec, demo, new Date());
  const head = element('tr');
  head.append(element('th', '항목'), element('th', '결과'), element('th', '이렇게 보았어요'));
  const rows = exam.list.map((e, i) => {
    const r = itemRow(e);
    const tr = element('tr', undefined, r.cls);
    const first = element('td');
    const sw = element('span', undefined, 'sw');
    sw.style.background = COLORS[i % COLORS.length];
    first.append(sw, e.title, element('small', exam.fill(e.say, e), 'mut'));
    const why = element('td');
    why.append(...r.why.map((w) => element('span', w.text, w.cls)));
    tr.append(first, element('td', r.result, 'r'), why);
    return tr;
  });
  $('res-table').replaceChildren(head, ...rows);
  $('res-wrong').classList.toggle('hidden', exam.passed || demo);
  $('res-scrub').value = 1000;
  replay(1);
  show('result');
  speak(v.speech);
  keepResult(sec);
}

// ---- menus, settings, keys -------------------------------------------------------
function setCam(i) {
  cam = ((i % CAMS.length) + CAMS.length) % CAMS.length;
  cmd(`cam:${CAMS[cam][0]}`);
  $('cam-t').textContent = CAMS[cam][1];
}

function toggleArm() {
  if (!S) return;
  if (!S.landed) {
    toast('공중에서는 시동을 끌 수 없어요 — 먼저 착륙하세요');
    return;
  }
  cmd(S.armed ? 'arm:0' : 'arm:1');
}

function toggleMode() {
  if (!S) return;
  cmd(S.mode === 'gps' ? 'mode:atti' : 'mode:gps');
}

const toggleMenu = () => $('menu').classList.toggle('hidden');

function choose(key, value) {
  set[key] = value;
  saveSet();
  showSet();
  if (key === 'sky') cmd(`sky:${value}`);
  else if (key === 'wind') {
    windDir = Math.random() * 2 * Math.PI;
    if (mode === 'free') cmd(windCmd(baseWind(set.wind, windDir)));
  } else if (key === 'guide') applyGuide();
  else if (key === 'goal') showBook();
}

const click = (id, fn) => $(id).addEventListener('click', fn);

for (const it of EX.items) {
  const row = element('div', undefined, 'it');
  const go = element('button', it.title);
  go.addEventListener('click', () => start('item', [it.id]));
  const demo = element('button', '▶');
  demo.title = '시범 보기';
  demo.addEventListener('click', () => start('demo', [it.id]));
  row.append(go, demo);
  $('items').append(row);
}
for (const group of chips) {
  group.addEventListener('click', (e) => {
    const b = e.target.closest('button');
    if (b) choose(group.dataset.key, b.dataset.v);
  });
}
click('menu-btn', () => {
  toggleMenu();
  showLog();
  padStatus();
});
click('go-free', () => start('free'));
click('go-exam', () => start('exam'));
click('go-demo', () => start('demo'));
click('go-items', () => $('items-box').classList.toggle('hidden'));
click('pad-btn', () => padSetup.open());
click('cam', () => setCam(cam + 1));
click('zin', () => cmd('zoom:1.25'));
click('zout', () => cmd('zoom:0.8'));
click('snd', () => { $('snd').textContent = sound.toggle() ? '🔊' : '🔇'; });
click('help-btn', () => show('help'));
for (const b of document.querySelectorAll('.modal .close')) {
  b.addEventListener('click', () => b.closest('.modal').classList.add('hidden'));
}
click('arm', toggleArm);
click('mode', toggleMode);
click('reset', () => {
  if (exam && lastStart) start(lastStart.kind, lastStart.items);
  else cmd('reset:H');
});
click('guide-btn', () => {
  if (mode === 'exam') {
    toast('실기 시험에서는 도우미를 쓸 수 없어요');
    return;
  }
  set.guide = set.guide === '1' ? '0' : '1';
  saveSet();
  showSet();
  applyGuide();
});
click('res-again', () => { if (lastStart) start(lastStart.kind, lastStart.items); });
click('res-wrong', () => {
  const ids = exam ? wrongIds(exam.list) : [];
  if (ids.length) start('item', ids);
});
click('res-menu', () => {
  hide('result');
  show('menu');
});
$('res-scrub').addEventListener('input', (e) => replay(e.target.value / 1000));

// Told by physical key code, so a Korean input method changes nothing; they act
// whatever has the focus, the learner field and open dialogs included.
window.addEventListener('keydown', (e) => {
  if (e.repeat) return;
  if (e.code === 'Enter') {
    // A focused button would also take Enter as its own click.
    if (e.target?.closest?.('button')) e.preventDefault();
    toggleArm();
  } else if (e.code === 'KeyM') toggleMode();
  else if (e.code === 'KeyC') setCam(cam + 1);
  else if (e.code === 'Escape') toggleMenu();
});

const learner = $('learner');
learner.value = set.learner;
learner.addEventListener('change', () => {
  fly.save();
  set.learner = cleanLearner(learner.value);
  learner.value = set.learner;
  saveSet();
  showLog();
});
click('book-btn', () => {
  showBook();
  showSet();
  show('book');
});
click('book-csv', () => downloadCsv('드론-모의비행-기록부', bookCsvRows(bookRows(fly.map, plog.all()), goalHours(set.goal))));
click('log-csv', () => downloadCsv('드론-모의비행-채점기록', logCsvRows(plog.all())));
if (invoke) {
  show('sess-open');
  click('sess-open', () => invoke('sessions_open').catch((e) => toast(errText(e))));
}
showLog();

window.__drone = Object.freeze({
  get S() { return S; },
  get exam() { return exam; },
  start,
});

requestAnimationFrame(frame);

const { default: init } = await import('./simcore.js');
await init();
