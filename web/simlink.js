// The link to the simulation module through the window: the tables it reads at
// start, the commands and sticks the page writes, the states it publishes.
import { CENTRED } from './input.js';

// The simulation module is compiled while it streams in, from the moment the
// page's scripts run, rather than once the loader is started at the end of the
// page's start-up. Where the browser cannot, the loader fetches it itself.
const compiling = typeof WebAssembly?.compileStreaming === 'function'
  ? WebAssembly.compileStreaming(fetch(new URL('./simcore_bg.wasm', import.meta.url)))
  : Promise.reject(new Error('no streaming compile'));
compiling.catch(() => {}); // answered in start()

export class SimLink {
  constructor({ course, spec }) {
    this.state = null; // the latest published state, parsed once on arrival
    this.fresh = false; // a state arrived since the last frame ended
    this.seen = false; // some frame has already had a state
    window.droneSpec = JSON.stringify(spec);
    window.droneCourse = JSON.stringify(course);
    window.droneCmds = [];
    window.droneIn = { ...CENTRED };
    window.droneState = (text) => {
      this.state = JSON.parse(text);
      this.fresh = true;
    };
    window.droneReady = () => {};
  }

  // The module drains the array by replacing it, so it is looked up on every call.
  cmd(...cmds) {
    const q = window.droneCmds;
    if (Array.isArray(q)) q.push(...cmds);
  }

  // The module reads the sticks at every fixed step.
  send(sticks) {
    window.droneIn = sticks;
  }

  // True on the first frame that has a state.
  firstState() {
    if (!this.state || this.seen) return false;
    this.seen = true;
    return true;
  }

  endFrame() {
    this.fresh = false;
  }

  // Loads and starts the module; it begins publishing states from its first frame.
  async start() {
    const { default: init } = await import('./simcore.js');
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
