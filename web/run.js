// One run, from its start to the next start: the kind the learner chose, the
// exam engine, the demonstration pilot, the recorded track and fault marks, the
// minimap trail and the pending result sheet. A start makes a new run and drops
// the old one whole; only the last start and the settings outlive a run.
// The run speaks to the page only through `page` {cmd, toast, speak}; `toast`
// answers the notice it shows, which the run takes back when it is replaced.
import { DroneExam } from './exam.js';
import { Pilot } from './pilot.js';
import { AIR_START_Y, baseWind, placeCmds, takesOver, windCmd } from './runs.js';
import { trackSec } from './result.js';
import { SET_DEFAULTS } from './settings.js';

const TRAIL_MAX = 600;
const TRAIL_STEP_M = 0.3;
const TRACK_STEP_S = 0.1;
// State times are single-precision sums of the module's 1/120 s steps: a tenth of
// a second between two states may read a hair short of 0.1, and taken as short it
// would leave a row out every other time, more or fewer by the frame rate. Half a
// step tells the hair from a step too few.
const TRACK_SLACK_S = 1 / 240;
// A state time further on than this counts as this much, one that goes back as 0.
const SCORE_STEP_MAX_S = 0.2;
export const RESULT_DELAY_MS = 1500;

export class Run {
  /**
   * kind: 'free', 'item', 'exam' or 'demo'; items: the item ids it was started
   * with (absent for all). tables: {exam, course, spec}; side and wind: the
   * engine's options; settings: the practice settings' values at the start;
   * onResult(run): opens the result sheet after the end.
   */
  constructor(kind, items, { tables, side, wind, settings = SET_DEFAULTS, page, onResult }) {
    this.kind = kind;
    this.startedAs = { kind, items };
    // Wind and side take effect at a start: the ones chosen during the run fly the
    // next one, so its record keeps those it was flown with.
    this.flownWith = { wind: settings.wind, side: settings.side };
    this.page = page;
    this.onResult = onResult;
    this.exam = null;
    this.pilot = null;
    this.pilotOut = null; // the pilot's latest output and the sticks made of it
    this.pilotSticks = null;
    this.track = []; // rows [t, x, y, z, yaw, item index]
    this.marks = []; // fault marks [x, z, item index, text]
    this.trail = []; // minimap points [x, z]
    this.lastT = null; // state time of the last scoring step
    this.takenOver = false;
    this.ended = false;
    this.resultTimer = null;
    this.kept = false; // the finished run's records were handed over
    this.placedBy = 0; // number of the last command that places the airframe
    this.notices = []; // shown by this run: they go with it
    if (kind === 'free') return;
    this.exam = new DroneExam(tables.exam, tables.course, { items, side, wind });
    this.pilot = kind === 'demo' ? new Pilot(tables.spec, this.exam) : null;
    if (this.exam.startOf().air) this.exam.setAirStart(AIR_START_Y);
    this.exam.awaitStart();
  }

  // Queues the commands that bring the airframe to where the run begins.
  place(weather) {
    this.placedBy = this.page.cmd(...this.placeCommands(weather));
  }

  // The commands that bring the airframe to where the run begins; free practice
  // starts on pad H in GPS mode under the weather wind.
  placeCommands(weather) {
    const ex = this.exam;
    if (!ex) return ['reset:H', 'mode:gps', windCmd(weather)];
    return placeCmds(ex.startOf(), ex.windFor(), ex.list[0].id);
  }

  // Logged and saved when finished: a scored run, never a demonstration, also
  // not one the learner took over.
  get scored() {
    return this.startedAs.kind !== 'demo' && this.exam !== null;
  }

  get waiting() {
    return !!this.exam?.waitStart;
  }

  // Flight seconds: from the first track row to the last.
  get sec() {
    return trackSec(this.track);
  }

  // A fresh state, of which `shown` tells how many commands it shows. Only one
  // published after the airframe was moved may show it at the start place: one
  // from before the move may show it there too (a demonstration that landed on
  // the pad it starts from, a hover over the place it starts over).
  reachStart(state, shown) {
    if (this.exam && shown >= this.placedBy) this.exam.reachStart(state);
  }

  // The sticks of this frame: the learner's, or the pilot's while it flies. The
  // run does not begin (no pilot, no scoring) before the airframe is at its start.
  sticks(state, fresh, learner) {
    if (!this.pilot || !state || this.waiting) return learner;
    const out = this.pilot.follow(state, fresh);
    if (out.arm && !state.armed) this.page.cmd('arm:1');
    if (out.mode && out.mode !== state.mode) this.page.cmd(`mode:${out.mode}`);
    if (takesOver(learner)) {
      this.handOver();
      return learner;
    }
    // The pilot holds its output between two states: the sticks made of it are held too.
    if (out !== this.pilotOut) {
      this.pilotOut = out;
      this.pilotSticks = { thr: out.thr || 0, yaw: out.yaw || 0, pitch: out.pitch || 0, roll: out.roll || 0 };
    }
    return this.pilotSticks;
  }

  // The learner moved a stick past half travel: the same run goes on as a full
  // test of the learner's, still not logged, since it began as a demonstration.
  handOver() {
    this.pilot = null;
    this.kind = 'exam';
    this.takenOver = true;
    this.notify('조종을 넘겨받았어요 — 이어서 직접 해 보세요');
  }

  // One scoring step on a fresh state, with the sticks the airframe got.
  score(state, sticks) {
    const ex = this.exam;
    if (!ex || this.waiting) return;
    const step = this.lastT === null ? 0 : Math.min(SCORE_STEP_MAX_S, Math.max(0, state.t - this.lastT));
    this.lastT = state.t;
    ex.update(state, sticks, step);
    if (ex.takeItemStart()) {
      this.page.cmd(windCmd(ex.windFor()));
      this.notify(`${ex.item.title} — ${ex.fill(ex.item.say)}`, 'info', 7000);
    }
    this.record(state);
    for (const ev of ex.events.splice(0)) {
      if (ev.kind === 'minus' && ev.text.startsWith('U ·')) this.marks.push([state.x, state.z, ex.i, ev.text]);
      this.notify(ev.text, ev.kind, ev.kind === 'call' ? 2500 : 4000);
      if (ev.kind === 'call') this.page.speak('비상');
    }
    if (ex.done && !this.ended) {
      this.ended = true;
      this.resultTimer = setTimeout(() => {
        this.resultTimer = null;
        this.onResult(this);
      }, RESULT_DELAY_MS);
    }
  }

  // Recording goes on after the end, on the last item, until the next start.
  record(state) {
    const track = this.track;
    if (track.length && state.t - track[track.length - 1][0] < TRACK_STEP_S - TRACK_SLACK_S) return;
    track.push([state.t, state.x, state.y, state.z, state.yaw, Math.min(this.exam.i, this.exam.list.length - 1)]);
  }

  // Only from a state that shows the airframe placed: one from before the move
  // would draw a line from where the last run left it to where this one begins.
  extendTrail(state, shown) {
    if (state.landed || shown < this.placedBy) return;
    const last = this.trail[this.trail.length - 1];
    if (last && Math.hypot(state.x - last[0], state.z - last[1]) <= TRAIL_STEP_M) return;
    this.trail.push([state.x, state.z]);
    if (this.trail.length > TRAIL_MAX) this.trail.shift();
  }

  notify(text, kind, ms) {
    this.notices.push(this.page.toast(text, kind, ms));
  }

  // A new run replaces this one: a result sheet still to open stays closed, and
  // the run's notices go, so that a U, a disqualification or an instruction of
  // the last run is not read as one of the new.
  close() {
    clearTimeout(this.resultTimer);
    this.resultTimer = null;
    for (const notice of this.notices.splice(0)) notice.remove();
  }

  // True once for a finished run, to whoever comes first: its result sheet, a new
  // start or the page being left. Its records are then handed over exactly once.
  takeResult() {
    if (!this.ended || this.kept) return false;
    this.kept = true;
    return true;
  }
}

// What outlives a run: the last start of a scored run or demonstration, which the
// reset and "다시 하기" buttons start again, and the direction of the weather wind,
// drawn anew at load, at every start and whenever the wind setting is chosen.
export class Runs {
  // make(kind, items, wind) → a Run; settings: the practice settings' values.
  constructor(make, settings, examItems) {
    this.make = make;
    this.settings = settings;
    this.known = new Set(examItems.map((it) => it.id));
    this.lastStart = null;
    this.windDir = 0;
    this.newWind();
    this.current = make('free', undefined, this.weather());
  }

  newWind() {
    this.windDir = Math.random() * 2 * Math.PI;
  }

  weather() {
    return baseWind(this.settings.wind, this.windDir);
  }

  // A list naming no known item (only possible from the URL) flies every item.
  begin(kind, items) {
    if (items && !items.some((id) => this.known.has(id))) items = undefined;
    this.newWind();
    this.current = this.make(kind, items, this.weather());
    if (kind !== 'free') this.lastStart = { kind, items };
    return this.current;
  }
}
