// The rotors' sound, made on the page with no audio files: a tone for the passing
// blades (sawtooth through a low-pass) and a hiss for the moving air (white noise
// through a band-pass), both rising with the rotor speed and fading with distance,
// as heard from the pilot's stand. Kept in the middle band so that phone speakers
// play it too. Also the spoken calls, through the browser's speech synthesis.
import { localStore } from './storage.js';

const SOUND_KEY = 'drone.sound';
const MASTER_ON = 0.5;
// Phone browsers start audio only from a user gesture; every later gesture also
// wakes a context that the browser has suspended in the meantime.
const WAKE_EVENTS = ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'];
// Below this the rotors are idling on the ground or stopped: silence, not a murmur.
const SPIN_QUIET = 0.02;

export class Sound {
  constructor({ win = globalThis, store = localStore() } = {}) {
    this.win = win;
    this.store = store;
    this.on = store.get(SOUND_KEY) !== '0';
    this.ac = null;
    this.heard = { spin: NaN, dist: NaN }; // what the voices last aim at
    const wake = () => this.start();
    for (const type of WAKE_EVENTS) win.addEventListener?.(type, wake, { capture: true, passive: true });
    // A hidden page gets no frames: the flight stands still, and its rotors must
    // not hum on from a minimised window. The graph runs on, silent.
    win.document?.addEventListener?.('visibilitychange', () => this.setLevel());
  }

  // The master level: the switch, and the page in view.
  setLevel() {
    if (this.master) this.master.gain.value = this.level();
  }

  level() {
    return this.on && this.win.document?.visibilityState !== 'hidden' ? MASTER_ON : 0;
  }

  start() {
    if (this.ac) {
      if (this.ac.state !== 'running') resume(this.ac);
      return;
    }
    const Context = this.win.AudioContext || this.win.webkitAudioContext;
    if (!Context) return;
    // The fields are set only once the whole graph stands: a browser that fails
    // half-way (no audio device) leaves no graph for update() to trip over, and
    // the next gesture tries again.
    let ac = null;
    try {
      ac = new Context();
      resume(ac);
      Object.assign(this, buildGraph(ac, this.level()));
      this.ac = ac;
    } catch {
      ac?.close().catch(() => {});
    }
  }

  toggle() {
    this.on = !this.on;
    this.store.set(SOUND_KEY, this.on ? '1' : '0');
    this.setLevel();
    return this.on;
  }

  // spin: rotor speed 0 … 1; dist: metres from the airframe to the listener.
  // The same two again (frames between two states) would restart the same approaches.
  update(spin, dist) {
    if (!this.ac || (spin === this.heard.spin && dist === this.heard.dist)) return;
    this.heard.spin = spin;
    this.heard.dist = dist;
    const t = this.ac.currentTime;
    const near = Math.min(1, 12 / Math.max(6, dist));
    const running = spin > SPIN_QUIET;
    this.osc.frequency.setTargetAtTime(60 + 110 * spin, t, 0.08);
    this.og.gain.setTargetAtTime(running ? (0.1 + 0.22 * spin) * near : 0, t, 0.1);
    this.bp.frequency.setTargetAtTime(350 + 600 * spin, t, 0.1);
    this.ng.gain.setTargetAtTime(running ? (0.05 + 0.14 * spin) * near : 0, t, 0.1);
  }
}

// A refused resume leaves the context suspended until the next gesture asks again.
function resume(ac) {
  ac.resume().catch(() => {});
}

function buildGraph(ac, level) {
  const master = gain(ac, level);
  master.connect(ac.destination);

  const osc = ac.createOscillator();
  osc.type = 'sawtooth';
  osc.frequency.value = 90;
  const og = voice(ac, osc, filter(ac, 'lowpass', 900, 0.7), master);

  const noise = ac.createBufferSource();
  noise.buffer = whiteNoise(ac, 2);
  noise.loop = true;
  const bp = filter(ac, 'bandpass', 500, 0.8);
  const ng = voice(ac, noise, bp, master);

  return { master, osc, og, noise, bp, ng };
}

// source → its filter → its own gain (silent until the rotors turn) → master;
// the source runs from now on, for the page's life.
function voice(ac, source, shape, master) {
  const level = gain(ac, 0);
  source.connect(shape);
  shape.connect(level);
  level.connect(master);
  source.start();
  return level;
}

function gain(ac, level) {
  const g = ac.createGain();
  g.gain.value = level;
  return g;
}

function filter(ac, type, freq, q) {
  const f = ac.createBiquadFilter();
  f.type = type;
  f.frequency.value = freq;
  f.Q.value = q;
  return f;
}

function whiteNoise(ac, seconds) {
  const buf = ac.createBuffer(1, ac.sampleRate * seconds, ac.sampleRate);
  const data = buf.getChannelData(0);
  for (let i = 0; i < data.length; i++) data[i] = Math.random() * 2 - 1;
  return buf;
}

// Speaks a short Korean phrase at once, cutting off whatever is being said. Speech
// is independent of the sound switch: the examiner's calls are heard with the
// rotors muted. A browser without speech synthesis says nothing.
export function speak(text, win = globalThis) {
  try {
    const u = new win.SpeechSynthesisUtterance(text);
    u.lang = 'ko-KR';
    u.rate = 1.05;
    win.speechSynthesis.cancel();
    win.speechSynthesis.speak(u);
  } catch { /* no speech facility: the call is shown, not heard */ }
}

// Drops whatever is being said or waits to be: a new run is not met with the last
// run's call or verdict, which a slow voice may still be about to say.
export function hush(win = globalThis) {
  try {
    win.speechSynthesis.cancel();
  } catch { /* no speech facility: nothing is being said */ }
}
