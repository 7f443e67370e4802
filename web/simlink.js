// The link to the simulation module through the window: the tables it reads at
// start, the commands and sticks the page writes, the states it publishes.
import { CENTRED } from './input.js';
import { CommandCount } from './cmdcount.js';

// The simulation module is compiled while it streams in, and its loader script is
// read, from the moment the page's scripts run, rather than once the loader is
// started at the end of the page's start-up: both take their time while the page
// sets itself up. Reading the loader only defines its `init`; the module starts
// when that is called. Where the browser cannot compile while streaming, the
// loader fetches the module itself.
// A browser may run no WebAssembly at all (a strict security mode switches it off):
// then the name itself is undeclared, and start() fails with the reason.
const compiling = typeof globalThis.WebAssembly?.compileStreaming === 'function'
  ? WebAssembly.compileStreaming(fetch(new URL('./simcore_bg.wasm', import.meta.url)))
  : Promise.reject(new Error('no streaming compile'));
compiling.catch(() => {}); // answered in start()
const loading = import('./simcore.js');
loading.catch(() => {}); // answered in start()

export class SimLink {
  // `onFirstState` is called once, when the first state has arrived.
  constructor({ course, spec }, onFirstState) {
    this.state = null; // the latest published state, parsed once on arrival
    this.fresh = false; // a state arrived since the last frame ended
    this.count = new CommandCount();
    this.shown = 0; // how many of the commands queued so far the latest state shows
    window.droneSpec = JSON.stringify(spec);
    window.droneCourse = JSON.stringify(course);
    window.droneCmds = [];
    window.droneIn = { ...CENTRED };
    window.droneState = (text) => {
      const first = this.state === null;
      this.state = JSON.parse(text);
      this.fresh = true;
      this.shown = this.count.shownWith(window.droneCmds);
      // The state comes inside the module's frame. Told once that frame's work is
      // done but before it is drawn, the page shows the field in this frame, not a
      // whole (slow, on software graphics) frame later, and a fault of the page's
      // never breaks the module's frame.
      if (first) queueMicrotask(onFirstState);
    };
    window.droneReady = () => {};
  }

  // The module drains the array by replacing it, so it is looked up on every call.
  // Answers the number of the last command: once `shown` reaches it, the latest
  // state shows what the commands did.
  cmd(...cmds) {
    const q = window.droneCmds;
    if (!Array.isArray(q)) return this.count.sent;
    q.push(...cmds);
    return this.count.queued(q, cmds.length);
  }

  // The module reads the sticks at every fixed step.
  send(sticks) {
    window.droneIn = sticks;
  }

  endFrame() {
    this.fresh = false;
  }

  // Loads and starts the module; it begins publishing states from its first frame.
  async start() {
    const { default: init } = await loading;
    const wasm = await compiling.catch(() => null);
    await init(wasm ? { instantiateWasm: (imports, ready) => instantiate(wasm, imports, ready) } : {});
  }
}

// The loader's hook for a module compiled beforehand: the instance is handed over
// when it is made, and an empty export list tells the loader to wait for it.
function instantiate(wasm, imports, ready) {
  WebAssembly.instantiate(wasm, imports).then((instance) => ready(instance, wasm), (e) => console.error(e));
  return {};
}

// The desktop host's command bridge, or null in a browser.
export function hostInvoke() {
  const host = window.droneHost;
  return typeof host?.invoke === 'function' ? host.invoke.bind(host) : null;
}

// False only where the desktop program found that its data folder takes no files:
// what the page stores then lasts only until the program closes.
export function hostKeepsStorage() {
  return window.droneHost?.keepsStorage !== false;
}

export const NO_WASM = '이 브라우저는 시뮬레이터를 돌릴 수 없어요 (WebAssembly 꺼짐) — 최신 크롬·엣지로 열거나, 보안 강화 모드를 끄고 다시 열어 주세요';

// The loading card's line when the simulation could not start, or null when the
// reason is none a learner can act on (the card then keeps its line).
export function startFailure() {
  return typeof globalThis.WebAssembly === 'undefined' ? NO_WASM : null;
}
