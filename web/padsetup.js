// The calibration dialog: finds out which axis of the connected transmitter or game
// pad carries each stick function, which way it runs, where its centre lies and how
// far it travels. It asks by function, never by stick position, so a mode-1
// transmitter or any other order of axes is mapped as well as a mode-2 one.
import { PAD_KEY, FUNCS, firstPad, readAxis, gamepads, clamp } from './input.js';
import { localStore } from './storage.js';

export const STEPS = [
  { fn: 'thr', say: '위·아래(스로틀) 막대를 <b>위로 끝까지</b> 밀고 계세요', hint: '모드 2 조종기면 왼쪽 막대' },
  { fn: 'yaw', say: '기수(러더) 막대를 <b>오른쪽 끝까지</b> 밀고 계세요', hint: '모드 2 조종기면 왼쪽 막대' },
  { fn: 'pitch', say: '앞·뒤(엘리베이터) 막대를 <b>위로(앞으로) 끝까지</b> 밀고 계세요', hint: '모드 2 조종기면 오른쪽 막대' },
  { fn: 'roll', say: '좌·우(에일러론) 막대를 <b>오른쪽 끝까지</b> 밀고 계세요', hint: '모드 2 조종기면 오른쪽 막대' },
];

// The steps' states besides 0 (the centre) and 1 … 4 (the functions).
export const IDLE = -1;
export const WIDEN = 99;
export const DONE = 100;

// Counted in display frames, not measured: a tick adds 1/60 whatever the frame rate,
// so the centre needs 72 still frames and a push 36 held ones.
const TICK = 1 / 60;
const REST = 1.2;
const HOLD = 0.6;
const STILL = 0.01;
const PUSH = 0.5;
const WIDEN_MS = 3000;
// Where the browser refuses to store it, the calibration still drives the pad
// until the page is closed.
export const NOT_KEPT = '이 컴퓨터에 저장하지 못했어요 — 페이지를 닫으면 다시 맞춰야 해요';

export class PadSetup {
  /**
   * `root` is the dialog element; `onDone(cfg)` runs after a calibration was made
   * (stored or not) or removed (null). The rest stands in for the browser in tests.
   */
  constructor(root, {
    onDone = () => {}, store = localStore(), pads = gamepads, now = () => performance.now(),
    frame = (fn) => requestAnimationFrame(fn), cancelFrame = (id) => cancelAnimationFrame(id),
  } = {}) {
    this.root = root;
    this.onDone = onDone;
    this.env = { store, pads, now, frame, cancelFrame };
    const q = (sel) => root.querySelector(sel);
    this.el = {
      name: q('.ps-name'), say: q('.ps-say'), hint: q('.ps-hint'), axes: q('.ps-axes'),
      dotL: q('.ps-l i'), dotR: q('.ps-r i'),
    };
    this.step = IDLE;
    this.id = undefined;
    this.cfg = null;
    this.restT = 0;
    this.prevAxes = null;
    this.mid = [];
    this.holdT = 0;
    this.wideT = 0;
    this.raf = null;
    q('.ps-start').addEventListener('click', () => this.begin());
    q('.ps-reset').addEventListener('click', () => this.reset());
  }

  open() {
    this.root.classList.remove('hidden');
    this.step = IDLE;
    this.msg('조종기를 USB 로 꽂고 막대를 아무거나 한 번 움직이세요',
      '조종기 메뉴에서 "USB 조이스틱(HID)" 모드를 켜야 하는 기종도 있어요');
    if (this.raf !== null) this.env.cancelFrame(this.raf);
    const loop = () => {
      this.raf = null;
      if (this.root.classList.contains('hidden')) return;
      this.tick();
      this.raf = this.env.frame(loop);
    };
    loop();
  }

  begin() {
    const gp = firstPad(undefined, this.env.pads());
    if (!gp) {
      this.msg('아직 조종기가 안 보여요 — 꽂은 뒤 막대를 움직여 주세요');
      return;
    }
    this.id = gp.id;
    this.cfg = { id: gp.id, axes: {} };
    this.step = 0;
    this.restT = 0;
    this.msg('모든 막대에서 <b>손을 떼세요</b> (가운데) — 가운데 값을 잽니다', '스프링이 없는 스로틀 막대는 가운데에 두세요');
  }

  // Nothing is stored before the end, so removing the record is the whole reset.
  reset() {
    this.env.store.remove(PAD_KEY);
    this.cfg = null;
    this.step = IDLE;
    this.msg('맞춘 값을 지웠어요 — 기본 배치(표준 게임 패드)로 읽습니다');
    this.onDone(null);
  }

  msg(html, hint = '') {
    this.el.say.innerHTML = html;
    this.el.hint.textContent = hint;
  }

  ask() {
    const s = STEPS[this.step - 1];
    this.msg(`${this.step}/${STEPS.length} · ${s.say}`, s.hint);
  }

  tick() {
    const gp = this.padInUse();
    if (!gp) {
      this.el.axes.innerHTML = '<p class="mut">조종기 없음</p>';
      return;
    }
    const axes = [...gp.axes].map(reading);
    this.el.name.textContent = gp.id;
    this.el.axes.innerHTML = axes.map(axisRow).join('');
    if (this.step === 0) this.centre(axes);
    else if (this.step >= 1 && this.step <= STEPS.length) this.push(axes);
    else if (this.step === WIDEN) this.widen(axes);
    if ((this.step === WIDEN || this.step === DONE) && this.cfg?.axes) this.preview(gp);
  }

  // The pad the dialog reads. While a calibration is under way only the pad it began
  // with counts: another pad's axes would be measured and stored under its name.
  padInUse() {
    const gp = firstPad(this.id, this.env.pads());
    const underWay = this.step >= 0 && this.step < DONE;
    return gp && (!underWay || gp.id === this.id) ? gp : null;
  }

  centre(axes) {
    const prev = this.prevAxes ?? axes;
    // An axis without a number is still only while it keeps giving none: a stick
    // caught at a lost poll would get no centre and could never take its step.
    const still = axes.every((v, i) => (Number.isNaN(v) ? Number.isNaN(prev[i]) : Math.abs(v - prev[i]) < STILL));
    this.prevAxes = axes;
    this.restT = still ? this.restT + TICK : 0;
    if (this.restT > REST) {
      this.mid = [...axes];
      this.step = 1;
      this.holdT = 0;
      this.ask();
    }
  }

  push(axes) {
    const taken = new Set(Object.values(this.cfg.axes).map((c) => c.axis));
    let axis = -1;
    let bd = 0;
    axes.forEach((v, i) => {
      const d = v - this.mid[i];
      if (!taken.has(i) && !Number.isNaN(d) && (axis < 0 || Math.abs(d) > Math.abs(bd))) {
        axis = i;
        bd = d;
      }
    });
    if (axis < 0 || !(Math.abs(bd) > PUSH)) {
      this.holdT = 0;
      return;
    }
    this.holdT += TICK;
    if (this.holdT <= HOLD) return;
    const size = Math.abs(bd);
    this.cfg.axes[STEPS[this.step - 1].fn] = { axis, sign: Math.sign(bd), mid: this.mid[axis], hi: size, lo: size };
    this.step += 1;
    this.holdT = 0;
    if (this.step <= STEPS.length) {
      this.ask();
      return;
    }
    this.step = WIDEN;
    this.wideT = this.env.now();
    this.msg('좋아요! 이제 두 막대를 <b>크게 빙글빙글 돌려</b> 끝값을 잽니다 (3초)');
  }

  widen(axes) {
    for (const c of Object.values(this.cfg.axes)) {
      const r = axes[c.axis] - c.mid;
      if (Number.isNaN(r)) continue;
      if (r >= 0) c.hi = Math.max(c.hi, r);
      else c.lo = Math.max(c.lo, -r);
    }
    if (this.env.now() - this.wideT <= WIDEN_MS) return;
    const kept = this.env.store.set(PAD_KEY, JSON.stringify(this.cfg));
    this.step = DONE;
    this.msg('다 맞췄어요 — 아래 두 칸이 막대와 똑같이 움직이는지 보세요', kept ? '틀리면 다시 맞추기' : NOT_KEPT);
    this.onDone(this.cfg);
  }

  preview(gp) {
    const v = {};
    for (const f of FUNCS) v[f] = readAxis(gp, this.cfg.axes[f]);
    place(this.el.dotL, 50 + 45 * v.yaw, 50 - 45 * v.thr);
    place(this.el.dotR, 50 + 45 * v.roll, 50 - 45 * v.pitch);
  }
}

// A driver that declares an axis with an empty range gives NaN or an infinity for
// it: no stick sits there, so such an axis never holds up the centre or takes a step.
// Beyond -1 … 1 a reading is the driver's glitch (or a stick's last hair past its
// end): one poll of it must not stretch a measured end and leave the stick short.
function reading(v) {
  return Number.isFinite(v) ? clamp(v) : NaN;
}

// Numbers only: the markup carries nothing that the pad reports as text. An axis
// that gives no number has no place on its track.
function axisRow(v, i) {
  const marker = Number.isNaN(v) ? '' : `<i style="left:${50 + 50 * v}%"></i>`;
  const value = Number.isNaN(v) ? '—' : v.toFixed(2);
  return `<div class="ps-axis"><span>축 ${i}</span><span class="ps-track">${marker}</span><span>${value}</span></div>`;
}

function place(dot, left, top) {
  dot.style.left = `${left}%`;
  dot.style.top = `${top}%`;
}
