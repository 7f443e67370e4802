// The trainer page's controller: wiring only. It loads the tables, links the
// simulation module, creates the inputs, the panels and the runs, wires buttons
// and keys, and runs the frame loop; the work is in the modules it puts together.
import { loadTables } from './tables.js';
import { SimLink, hostInvoke, hostKeepsStorage, startFailure } from './simlink.js';
import { $, show, hide, onClick, toast, stackDialogs } from './dom.js';
import { Keys, merge, typing, takesText } from './input.js';
import { guardPointer } from './pointer.js';
import { localStore } from './storage.js';
import { Settings, sideOption, SET_KEY } from './settings.js';
import { FlyTime, PracticeLog, who, RECORDS_NOT_KEPT, FLY_KEY, LOG_KEY } from './records.js';
import { ArmGesture, windCmd, wrongIds } from './runs.js';
import { Run, Runs } from './run.js';
import { saveResult } from './saveresult.js';
import { AppInfo, errorText, SAVE_FAILED_MS } from './session.js';
import { FrameClock } from './frameclock.js';
import { Pad, Sticks, PadSetup, padStatus, Sound, speak, hush, gpuInfo, weakNote, watchScene } from './facilities.js';
import { Hud } from './panels/hud.js';
import { AltitudeBar } from './panels/altbar.js';
import { StickMonitor } from './panels/stickmon.js';
import { Guide } from './panels/guide.js';
import { Minimap } from './panels/minimap.js';
import { TaskBoard } from './panels/taskboard.js';
import { ResultSheet } from './panels/resultsheet.js';
import { SettingsChips } from './panels/chips.js';
import { TopBar } from './panels/topbar.js';
import { Menu } from './panels/menu.js';
import { BookDialog } from './panels/bookdialog.js';
import { HelpDialog } from './panels/helpdialog.js';

// ---- start-up --------------------------------------------------------------------
const params = new URLSearchParams(location.search);
const tables = await loadTables();
const sim = new SimLink(tables, showField);
const cmd = (...cmds) => sim.cmd(...cmds);
const invoke = hostInvoke();
if (params.get('ui') === '0') document.body.classList.add('noui');

const gpu = gpuInfo();
const help = new HelpDialog(gpu);

const store = localStore();
const settings = new Settings(store, params);
const chips = new SettingsChips(settings, choose);
cmd(`sky:${settings.values.sky}`);

const keys = new Keys();
guardPointer();
stackDialogs();
const pad = new Pad();
const sticks = new Sticks($('sticks'));
const padSetup = new PadSetup($('padset'), { onDone: (cfg) => { pad.reload(cfg); padStatus(pad); } });

const sound = new Sound();
const topBar = new TopBar();
topBar.showSound(sound.on);

const page = { cmd, toast, speak };
const runs = new Runs(
  (kind, items, wind) => new Run(kind, items, {
    tables, side: sideOption(settings.values.side), wind, settings: settings.values, page, onResult: showResult,
  }),
  settings.values, tables.exam.items,
);
const gesture = new ArmGesture();

const weak = weakNote(gpu);
if (weak) setTimeout(() => toast(weak, 'minus', 9000), 2500);

const records = { fly: new FlyTime(store), log: new PracticeLog(store) };
const appInfo = new AppInfo(invoke);
window.addEventListener('pagehide', leave);
// A phone's browser stops the timers of a page it no longer shows and may end it
// later without a pagehide: being hidden is the last moment the page surely runs.
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') leave();
});
// The desktop program closes its window without a pagehide: it calls this first.
window.droneLeave = leave;

const hud = new Hud();
const altBar = new AltitudeBar(tables.exam.tol.alt);
const stickMon = new StickMonitor();
const guide = new Guide(cmd);
const minimap = new Minimap(tables.course);
const taskBoard = new TaskBoard();
const resultSheet = new ResultSheet(tables.course);
const menu = new Menu(tables.exam.items, records, settings, (kind, id) => start(kind, [id]));
const book = new BookDialog(records, settings);

wireButtons();
wireKeys();
followOtherTabs();
keepFieldInView();
padStatus(pad);
// The pad is read for the line itself: on a slow machine the next frame, which
// would read it, may come later than this.
window.addEventListener('gamepadconnected', () => setTimeout(() => {
  pad.update();
  padStatus(pad);
}, 100));
menu.showLog();

window.__drone = Object.freeze({
  get S() { return sim.state; },
  get exam() { return runs.current.exam; },
  get run() { return runs.current; },
  start,
});

const clock = new FrameClock(performance.now());
requestAnimationFrame(frame);
try {
  await sim.start();
} catch (e) {
  // The loading card stays over a simulation that never started.
  const why = startFailure();
  if (why) $('lmsg').textContent = why;
  throw e;
}
// A notice of a missing field is read to its end: the learner sees no field and
// must learn why.
watchScene($('scene'), (text, kind) => toast(text, kind, kind === 'fail' ? 20000 : 6000));
tellRecordsNotKept(20000);

// ---- the frame loop ----------------------------------------------------------------
function frame(now) {
  try {
    const dt = clock.step(now);
    const state = sim.state;
    const run = runs.current;
    const learner = merge(keys.update(dt), pad.update(now), sticks.on ? sticks.v : null);
    if (state && sim.fresh) run.reachStart(state, sim.shown);
    const flown = run.sticks(state, sim.fresh, learner);
    if (!run.pilot) armByGesture(state, flown);
    sim.send(flown);
    if (state && sim.fresh) run.score(state, flown);
    sim.endFrame();
    if (state) {
      hud.update(state);
      run.extendTrail(state, sim.shown);
      listenToRotors(state);
      if (state.armed && !state.landed && !run.pilot) records.fly.add(who(settings.values), dt);
    }
    guide.updateRing(run.exam, state);
    altBar.update(state, run.exam, guide.on);
    stickMon.update(flown, guide.on && !sticks.on);
    minimap.update(state, run);
    taskBoard.update(state, run.exam);
  } catch (e) {
    console.error(e);
  } finally {
    requestAnimationFrame(frame);
  }
}

// At the first state the field is there to be seen.
function showField() {
  hide('loading');
  startFromUrl();
}

function armByGesture(state, inp) {
  const armed = gesture.check(state, inp, performance.now());
  if (armed === null) return;
  cmd(armed ? 'arm:1' : 'arm:0');
  toast(armed ? '시동 걸림 (두 막대) — 막대를 가운데로' : '시동 꺼짐 (두 막대)', 'ok');
}

// Heard from the pilot's stand: the course's pilot place, at eye height.
function listenToRotors(state) {
  const [px, pz] = tables.course.pilot;
  sound.update(state.armed ? state.spin : 0, Math.hypot(state.x - px, state.y - 1.6, state.z - pz));
}

// ---- runs ------------------------------------------------------------------------
function start(kind, items) {
  const ended = runs.current;
  ended.close();
  keepResult(ended);
  hush();
  menu.hide();
  resultSheet.hide();
  cmd('trail:clear');
  const run = runs.begin(kind, items);
  guide.apply(run.kind, settings.values.guide);
  run.place(runs.weather());
  taskBoard.begin(run);
  topBar.showRun(run);
  if (run.exam) run.notify(run.exam.fill(run.exam.list[0].say), 'info', 6000);
}

function startFromUrl() {
  const kind = params.get('start');
  if (kind === 'demo') start('demo', params.get('items')?.split(','));
  else if (kind === 'exam') start('exam');
  else if (kind === 'free') start('free');
}

function again() {
  if (runs.lastStart) start(runs.lastStart.kind, runs.lastStart.items);
}

function showResult(run) {
  speak(resultSheet.show(run));
  keepResult(run);
  if (run.scored) tellRecordsNotKept(SAVE_FAILED_MS);
}

// At the start and with every logged result: the learner must not leave believing
// the practice is in the log.
function tellRecordsNotKept(ms) {
  if (!hostKeepsStorage()) toast(RECORDS_NOT_KEPT, 'fail', ms);
}

// Once per finished run; answers the work of saving its record, if any.
function keepResult(run) {
  if (run.takeResult()) return saveResult(run, { records, settings, invoke, toast, app: appInfo.known });
}

// The page is going away: what a run that has just ended must leave behind cannot
// wait for its result sheet.
function leave() {
  records.fly.save();
  return keepResult(runs.current);
}

// ---- buttons, settings and keys --------------------------------------------------
function choose(key, value) {
  settings.set(key, value);
  applySettings([key]);
}

// What settings change at once, chosen here or in another tab of the page.
function applySettings(keys) {
  chips.show();
  if (keys.includes('sky')) cmd(`sky:${settings.values.sky}`);
  if (keys.includes('wind')) {
    runs.newWind();
    if (runs.current.kind === 'free') cmd(windCmd(runs.weather()));
  }
  if (keys.includes('guide')) guide.apply(runs.current.kind, settings.values.guide);
  if (keys.includes('goal')) book.fill();
  if (keys.includes('learner')) menu.showLearner();
}

// Tabs (or windows) of one browser share the settings and records: what another
// tab stored shows here at once. The desktop program has one page, which hears
// nothing of its own writes.
function followOtherTabs() {
  window.addEventListener('storage', (e) => {
    if (e.key === SET_KEY) applySettings(settings.take(e.newValue, e.oldValue));
    else if (e.key === FLY_KEY) records.fly.take(e.newValue);
    else if (e.key !== LOG_KEY) return;
    menu.showLog();
    book.fill();
  });
}

function toggleGuide() {
  if (runs.current.kind === 'exam') {
    toast('실기 시험에서는 도우미를 쓸 수 없어요');
    return;
  }
  settings.set('guide', settings.values.guide === '1' ? '0' : '1');
  applySettings(['guide']);
}

function toggleArm() {
  const state = sim.state;
  if (!state) return;
  if (!state.landed) {
    toast('공중에서는 시동을 끌 수 없어요 — 먼저 착륙하세요');
    return;
  }
  cmd(state.armed ? 'arm:0' : 'arm:1');
}

function toggleMode() {
  if (sim.state) cmd(sim.state.mode === 'gps' ? 'mode:atti' : 'mode:gps');
}

function wireButtons() {
  onClick('menu-btn', () => {
    menu.toggle();
    menu.showLog();
    padStatus(pad);
  });
  onClick('go-free', () => start('free'));
  onClick('go-exam', () => start('exam'));
  onClick('go-demo', () => start('demo'));
  onClick('pad-btn', () => padSetup.open());
  onClick('cam', () => cmd(topBar.nextCam()));
  onClick('zin', () => cmd('zoom:1.25'));
  onClick('zout', () => cmd('zoom:0.8'));
  onClick('snd', () => topBar.showSound(sound.toggle()));
  onClick('help-btn', () => help.open());
  for (const b of document.querySelectorAll('.modal .close')) {
    b.addEventListener('click', () => b.closest('.modal').classList.add('hidden'));
  }
  onClick('arm', toggleArm);
  onClick('mode', toggleMode);
  onClick('reset', () => {
    if (runs.current.exam && runs.lastStart) again();
    else cmd('reset:H');
  });
  onClick('guide-btn', toggleGuide);
  onClick('res-again', again);
  // The sheet shows only the current run, which always has an exam engine.
  onClick('res-wrong', () => {
    const ids = wrongIds(runs.current.exam.list);
    if (ids.length) start('item', ids);
  });
  onClick('res-menu', () => {
    resultSheet.hide();
    menu.show();
  });
  onClick('book-btn', () => {
    book.open();
    chips.show();
  });
  onClick('book-csv', () => book.exportBook());
  onClick('log-csv', () => book.exportLog());
  if (invoke) {
    show('sess-open');
    onClick('sess-open', () => invoke('sessions_open').catch((e) => toast(errorText(e))));
  }
}

// A phone's on-screen keyboard that opens shortens the window, or only the part of
// it shown; so does a phone turned while the keyboard is up. The field being typed
// into may then lie under the keyboard: it is brought back into view, or the
// learner types blind.
function keepFieldInView() {
  const bringBack = () => {
    const el = document.activeElement;
    if (takesText(el)) el.scrollIntoView({ block: 'nearest' });
  };
  window.addEventListener('resize', bringBack);
  window.visualViewport?.addEventListener('resize', bringBack);
}

// Told by physical key code, so a Korean input method changes nothing; they act
// whatever has the focus, open dialogs included, except a field being typed into:
// its keys are the field's, only Escape still closes the menu.
function wireKeys() {
  // A press is passed over as a repeat only while the page saw its key go down and
  // not up. A web engine that missed the release (the key let go while another
  // window had the keyboard) marks the next press a repeat itself, and that Enter
  // or Escape would be lost.
  const held = new Set();
  window.addEventListener('keyup', (e) => held.delete(e.code));
  window.addEventListener('blur', () => held.clear());
  window.addEventListener('keydown', (e) => {
    const repeat = e.repeat && held.has(e.code);
    held.add(e.code);
    if (repeat || (typing(e) && e.code !== 'Escape')) return;
    if (e.code === 'Enter') {
      // A focused button would also take Enter as its own click.
      if (e.target?.closest?.('button')) e.preventDefault();
      toggleArm();
    } else if (e.code === 'KeyM') toggleMode();
    else if (e.code === 'KeyC') cmd(topBar.nextCam());
    else if (e.code === 'Escape') {
      // Not every web engine takes the focus from a field that is hidden; one left
      // in it would keep the flying keys behind the closed menu.
      if (typing(e)) e.target.blur();
      menu.toggle();
    }
  });
}
