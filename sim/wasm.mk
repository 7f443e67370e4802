# WebAssembly build of the simulation module (simcore.js + simcore_bg.wasm).
