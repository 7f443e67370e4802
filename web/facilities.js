// The optional facilities as the controller sees them: the game pad, the touch
// sticks, the calibration dialog, the rotor sound with speech, and the graphics
// probe. Each keeps its fallback inside its own module, so the controller calls
// these faces and never asks whether the facility is there: without a Gamepad
// API no pad is ever found, on a fine pointer the touch sticks stay off, without
// audio the sound switch still flips and is kept, and unreadable graphics are
// "unknown".
//
//   Pad        new Pad()                        { on, name, update() → stick record or null, reload(cfg?) }
//   padStatus(pad)                              writes the menu's pad status line
//   Sticks     new Sticks(container)            { on, v: stick record }
//   PadSetup   new PadSetup(dialog, { onDone }) { open() }
//   Sound      new Sound()                      { on, start(), toggle() → on, update(spin, dist) }
//   speak(text)
//   gpuInfo()  → { name, tier }; gpuLine(info) and weakNote(info) → texts (weakNote null unless weak)
//   watchScene(canvas, tell)                    tells why the field is not drawn, when it is not, and when it is back
export { Pad, Sticks, padStatus } from './input.js';
export { PadSetup } from './padsetup.js';
export { Sound, speak, hush } from './sound.js';
export { gpuInfo, gpuLine, weakNote, watchScene } from './gpu.js';
