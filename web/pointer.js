// The page's answer to mouse and touchpad gestures whose browser default would take
// the page from the learner mid-flight. The 3D view still gets every event: it reads
// the wheel and the drags itself.
import { typing } from './input.js';

export function guardPointer(win = globalThis.window) {
  // A touchpad pinch comes as wheel events with ctrlKey set. Left to the browser it
  // magnifies the whole page, and the panels leave the screen; the view zooms on
  // these events as on the wheel.
  win.addEventListener('wheel', (e) => {
    if (e.ctrlKey) e.preventDefault();
  }, { passive: false });
  // An open context menu takes the keyboard without the window losing the focus,
  // so the release of a flying key held meanwhile never reaches the page. The name
  // field keeps its menu, for pasting a name.
  win.addEventListener('contextmenu', (e) => {
    if (!typing(e)) e.preventDefault();
  });
  // Nothing on the page is dragged anywhere. A menu picture pressed with a slight
  // slip would start the browser's drag and drop, which swallows the button's
  // release, so the press clicks nothing.
  win.addEventListener('dragstart', (e) => e.preventDefault());
}
