// The optional facilities as the controller sees them: the game pad, the touch
// sticks, the calibration dialog, the rotor sound with speech, and the graphics
// probe. The controller calls only these faces and never asks whether a facility
// is there; a facility that a build lacks answers through its stand-in below, as
// on a machine with no pad, no touch screen, no audio and unknown graphics.
//
//   Pad        new Pad()                       { on, name, update() → stick record or null, reload() }
//   Sticks     new Sticks(container)           { on, v: stick record }
//   PadSetup   new PadSetup(dialog, { onDone }) { open() }
//   padStatus(pad) → the pad status line of the menu
//   Sound      new Sound()                     { on, start(), toggle() → on, update(spin, dist) }
//   speak(text)
//   gpuInfo()  → { name, tier }; gpuLine(info), weakNote(info) → texts (weakNote null when not weak)
//
// A module that brings a facility exports it under the name above; the stand-in
// then falls away without a change to the controller.
import * as input from './input.js';

export { Sound, speak } from './sound.js';
export { gpuInfo, gpuLine, weakNote } from './gpu.js';

const padsetup = await import('./padsetup.js').catch(() => ({}));

export function makePad() {
  return input.Pad ? new input.Pad() : { on: false, name: '', update: () => null, reload() {} };
}

export function makeSticks(container) {
  return input.Sticks ? new input.Sticks(container) : { on: false, v: null };
}

export function makePadSetup(dialog, options) {
  return padsetup.PadSetup
    ? new padsetup.PadSetup(dialog, options)
    : { open: () => dialog.classList.remove('hidden') };
}

export function padStatus(pad) {
  const cfg = input.padConfig?.();
  if (cfg?.id) return `맞춤 저장됨 · ${String(cfg.id).slice(0, 40)}`;
  return pad.on ? `연결됨 (기본 배치) · ${pad.name.slice(0, 40)}` : '연결 안 됨 — 키보드·화면 막대로도 됩니다';
}
