import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Sound, speak, hush } from '../sound.js';
import { localStore } from '../storage.js';

// A small Web Audio stand-in: nodes remember what they feed, parameters remember
// the value set and every target scheduled on them.
function fakeAudio({ failOn = null } = {}) {
  const nodes = [];
  const contexts = [];
  const param = (value) => ({
    value,
    targets: [],
    setTargetAtTime(v, t, tc) { this.targets.push([v, t, tc]); },
  });
  const node = (kind, fields = {}) => {
    if (kind === failOn) throw new Error(`${kind} refused`);
    const n = { kind, out: [], started: false, connect(to) { n.out.push(to); return to; }, start() { n.started = true; }, ...fields };
    nodes.push(n);
    return n;
  };
  class AudioContext {
    constructor() {
      this.state = 'suspended';
      this.currentTime = 0;
      this.sampleRate = 8000;
      this.destination = { kind: 'destination' };
      this.resumes = 0;
      this.closed = false;
      contexts.push(this);
    }
    resume() { this.resumes++; return Promise.reject(new Error('not allowed')); }
    close() { this.closed = true; return Promise.resolve(); }
    createGain() { return node('gain', { gain: param(1) }); }
    createOscillator() { return node('oscillator', { type: 'sine', frequency: param(440) }); }
    createBiquadFilter() { return node('biquad', { type: 'lowpass', frequency: param(350), Q: param(1) }); }
    createBufferSource() { return node('buffer', { buffer: null, loop: false }); }
    createBuffer(channels, length, rate) {
      const data = Array.from({ length: channels }, () => new Float32Array(length));
      return { channels, length, rate, getChannelData: (i) => data[i] };
    }
  }
  return { AudioContext, nodes, contexts };
}

// A window whose listeners can be fired by event type.
function fakeWindow(audio = {}) {
  const listeners = [];
  return {
    ...audio,
    listeners,
    addEventListener(type, fn, options) { listeners.push({ type, fn, options }); },
    fire(type) { for (const l of listeners) if (l.type === type) l.fn({ type }); },
  };
}

function memoryStore(stored) {
  const m = new Map(stored == null ? [] : [['drone.sound', stored]]);
  return { map: m, store: localStore({ getItem: (k) => m.get(k) ?? null, setItem: (k, v) => m.set(k, v) }) };
}

function sound(stored, audio = fakeAudio()) {
  const win = fakeWindow({ AudioContext: audio.AudioContext });
  const { map, store } = memoryStore(stored);
  return { s: new Sound({ win, store }), win, map, audio };
}

const last = (p) => p.targets[p.targets.length - 1];
const close = (a, b) => Math.abs(a - b) < 1e-9;

test('the switch read at construction; the master level after the first gesture', () => {
  const cases = [
    // stored text, on, master level
    [null, true, 0.5],
    ['1', true, 0.5],
    ['0', false, 0],
    ['false', true, 0.5],
    ['', true, 0.5],
  ];
  for (const [stored, on, level] of cases) {
    const { s, win, audio } = sound(stored);
    assert.equal(s.on, on, `${stored}`);
    assert.equal(audio.contexts.length, 0, 'no audio before a gesture');
    win.fire('click');
    assert.equal(audio.contexts.length, 1, `${stored}: graph built also when off`);
    assert.equal(s.master.gain.value, level, `${stored}`);
  }
});

test('wake-up: five gestures, capture and passive, for the page life; the graph once', () => {
  const { s, win, audio } = sound(null);
  assert.deepEqual(win.listeners.map((l) => l.type), ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown']);
  for (const l of win.listeners) assert.deepEqual(l.options, { capture: true, passive: true });
  win.fire('keydown');
  const made = audio.nodes.length;
  const ac = audio.contexts[0];
  assert.equal(ac.resumes, 1, 'asked to resume at creation, the refusal not awaited');
  win.fire('pointerdown');
  win.fire('touchend');
  assert.equal(audio.contexts.length, 1);
  assert.equal(audio.nodes.length, made);
  assert.equal(ac.resumes, 3, 'a suspended context is asked again at every gesture');
  ac.state = 'running';
  win.fire('pointerup');
  assert.equal(ac.resumes, 3, 'a running context is left alone');
  assert.equal(s.ac, ac);
});

test('the graph: sawtooth through a low-pass and noise through a band-pass into the master', () => {
  const { s, win, audio } = sound(null);
  win.fire('click');
  const ac = audio.contexts[0];
  const lowpass = s.osc.out[0];
  assert.deepEqual([s.osc.type, s.osc.frequency.value, s.osc.started], ['sawtooth', 90, true]);
  assert.deepEqual([lowpass.type, lowpass.frequency.value, lowpass.Q.value], ['lowpass', 900, 0.7]);
  assert.deepEqual(lowpass.out, [s.og]);
  assert.equal(s.og.gain.value, 0);
  assert.deepEqual(s.noise.out, [s.bp]);
  assert.deepEqual([s.bp.type, s.bp.frequency.value, s.bp.Q.value], ['bandpass', 500, 0.8]);
  assert.deepEqual(s.bp.out, [s.ng]);
  assert.equal(s.ng.gain.value, 0);
  assert.deepEqual(s.og.out, [s.master]);
  assert.deepEqual(s.ng.out, [s.master]);
  assert.deepEqual(s.master.out, [ac.destination]);
  const buf = s.noise.buffer;
  assert.deepEqual([buf.channels, buf.length, buf.rate, s.noise.loop, s.noise.started], [1, 16000, 8000, true, true]);
  const data = buf.getChannelData(0);
  assert.ok(data.every((v) => v >= -1 && v < 1));
  assert.ok(Math.max(...data) > 0.9 && Math.min(...data) < -0.9, 'white noise over the whole range');
  assert.equal(audio.nodes.length, 7);
});

test('toggle: flips, stores, sets the master at once; works without any audio', () => {
  const { s, win, map } = sound('0');
  win.fire('click');
  assert.equal(s.toggle(), true);
  assert.equal(map.get('drone.sound'), '1');
  assert.equal(s.master.gain.value, 0.5);
  assert.deepEqual(s.master.gain.targets, [], 'no ramp');
  assert.equal(s.toggle(), false);
  assert.equal(map.get('drone.sound'), '0');
  assert.equal(s.master.gain.value, 0);

  const silent = new Sound({ win: fakeWindow(), store: memoryStore(null).store });
  silent.start();
  silent.update(1, 10);
  assert.equal(silent.ac, null);
  assert.equal(silent.toggle(), false);
});

test('a hidden page is silent and in view again takes the switch back; the graph keeps running', () => {
  const doc = { visibilityState: 'visible', listeners: [], addEventListener(type, fn) { this.listeners.push({ type, fn }); } };
  const turn = (state) => {
    doc.visibilityState = state;
    for (const l of doc.listeners) if (l.type === 'visibilitychange') l.fn();
  };
  const audio = fakeAudio();
  const win = { ...fakeWindow({ AudioContext: audio.AudioContext }), document: doc };
  const s = new Sound({ win, store: memoryStore(null).store });
  turn('hidden');
  win.fire('keydown'); // a graph made while hidden starts silent
  assert.equal(s.master.gain.value, 0);
  turn('visible');
  assert.equal(s.master.gain.value, 0.5);
  turn('hidden');
  assert.equal(s.master.gain.value, 0);
  assert.equal(s.toggle(), false); // switched off while hidden: stays off when shown
  turn('visible');
  assert.equal(s.master.gain.value, 0);
  s.toggle();
  assert.equal(s.master.gain.value, 0.5);
  assert.equal(audio.contexts[0].closed, false);
  assert.ok(s.osc.started && s.noise.started);
});

test('update before any gesture does nothing', () => {
  const { s, audio } = sound(null);
  s.update(0.8, 10);
  assert.equal(audio.contexts.length, 0);
});

test('update: four exponential approaches from the context time', () => {
  const cases = [
    // spin, dist, tone Hz, tone level, hiss Hz, hiss level
    [1, 0, 170, 0.32, 950, 0.19],
    [1, 3, 170, 0.32, 950, 0.19],
    [1, 12, 170, 0.32, 950, 0.19],
    [1, 24, 170, 0.16, 950, 0.095],
    [0.5, 6, 115, 0.21, 650, 0.12],
    [0.02, 6, 62.2, 0, 362, 0],
    [0.021, 6, 62.31, 0.10462, 362.6, 0.05294],
    [0, 6, 60, 0, 350, 0],
  ];
  const { s, win, audio } = sound(null);
  win.fire('click');
  const ac = audio.contexts[0];
  for (const [i, [spin, dist, toneHz, toneLevel, hissHz, hissLevel]] of cases.entries()) {
    ac.currentTime = i * 0.016;
    s.update(spin, dist);
    const got = [last(s.osc.frequency), last(s.og.gain), last(s.bp.frequency), last(s.ng.gain)];
    const want = [[toneHz, 0.08], [toneLevel, 0.1], [hissHz, 0.1], [hissLevel, 0.1]];
    for (const [k, [v, t, tc]] of got.entries()) {
      assert.ok(close(v, want[k][0]), `spin ${spin} dist ${dist}: parameter ${k} aims at ${v}, not ${want[k][0]}`);
      assert.equal(t, ac.currentTime);
      assert.equal(tc, want[k][1]);
    }
  }
});

test('every frame schedules four changes and makes no new node', () => {
  const { s, win, audio } = sound(null);
  win.fire('click');
  const made = audio.nodes.length;
  for (let i = 0; i < 100; i++) s.update(i / 100, 15);
  assert.equal(audio.nodes.length, made);
  for (const p of [s.osc.frequency, s.og.gain, s.bp.frequency, s.ng.gain]) assert.equal(p.targets.length, 100);
});

test('frames between two states, with the same rotor speed and distance, schedule nothing new', () => {
  const { s, win } = sound(null);
  win.fire('click');
  const params = [s.osc.frequency, s.og.gain, s.bp.frequency, s.ng.gain];
  const steps = [
    // spin, dist, approaches scheduled on each parameter so far
    [0.5, 10, 1],
    [0.5, 10, 1],
    [0.6, 10, 2],
    [0.6, 11, 3],
    [0.6, 11, 3],
  ];
  for (const [spin, dist, n] of steps) {
    s.update(spin, dist);
    assert.deepEqual(params.map((p) => p.targets.length), [n, n, n, n], `spin ${spin} dist ${dist}`);
  }
});

test('a browser that fails half-way leaves no graph; the next gesture tries again', () => {
  const broken = fakeAudio({ failOn: 'biquad' });
  const { s, win } = sound(null, broken);
  win.fire('click');
  assert.equal(s.ac, null);
  assert.equal(broken.contexts[0].closed, true);
  s.update(1, 10);
  win.fire('click');
  assert.equal(broken.contexts.length, 2);
});

// Speech synthesis stand-in that logs cancels and utterances in order.
function fakeSpeech() {
  const log = [];
  return {
    log,
    SpeechSynthesisUtterance: class { constructor(text) { this.text = text; } },
    speechSynthesis: {
      cancel: () => log.push('cancel'),
      speak: (u) => log.push({ text: u.text, lang: u.lang, rate: u.rate }),
    },
  };
}

test('speak: Korean at 1.05, cancelling what is being said', () => {
  const w = fakeSpeech();
  speak('비상', w);
  speak('실격입니다', w);
  assert.deepEqual(w.log, [
    'cancel', { text: '비상', lang: 'ko-KR', rate: 1.05 },
    'cancel', { text: '실격입니다', lang: 'ko-KR', rate: 1.05 },
  ]);
});

test('hush cancels what is being said; without speech synthesis it raises nothing', () => {
  const w = fakeSpeech();
  hush(w);
  assert.deepEqual(w.log, ['cancel']);
  for (const none of [{}, undefined]) assert.doesNotThrow(() => hush(none));
});

test('speak without speech synthesis says nothing and raises nothing', () => {
  for (const w of [{}, { SpeechSynthesisUtterance: fakeSpeech().SpeechSynthesisUtterance }, undefined]) {
    assert.doesNotThrow(() => speak('비상', w));
  }
  const refusing = fakeSpeech();
  refusing.speechSynthesis.speak = () => { throw new Error('no voice'); };
  assert.doesNotThrow(() => speak('비상', refusing));
});
