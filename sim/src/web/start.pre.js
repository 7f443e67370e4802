// The page awaits init() for a running module. main runs inside that promise, so
// a start-up that stops rejects it instead of resolving a module that never
// draws a frame.
Module['ready'] = Module['ready'].then(function () {
  callMain([]);
  return Module;
});
