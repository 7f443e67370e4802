// The top bar's run name, camera and sound buttons.
import { $ } from '../dom.js';
import { runName } from '../runs.js';

const CAMS = [['pilot', '조종자 자리'], ['chase', '뒤에서'], ['top', '위에서'], ['fpv', '기체 카메라']];

export class TopBar {
  constructor() {
    this.cam = 0; // whatever camera the module began with, the button starts here
    this.top = $('top');
    this.name = $('mode-name');
    this.title = this.name.previousElementSibling;
    addEventListener('resize', () => this.fitName());
    // Overlays below the bar keep clear of it by its height.
    new ResizeObserver(([e]) => {
      document.documentElement.style.setProperty('--top-h', `${Math.ceil(e.contentRect.height)}px`);
    }).observe(this.top);
  }

  showRun(run) {
    this.name.textContent = runName(run.kind, run.exam?.list);
    this.fitName();
  }

  // A run name too long to stand beside the page's title (large type in a narrow
  // window) takes its place: below it, it made the bar a line taller.
  fitName() {
    this.top.classList.remove('tight');
    const titled = this.title.offsetHeight > 0;
    if (titled && this.name.offsetTop > this.title.offsetTop) this.top.classList.add('tight');
  }

  // The command for the next camera in the list.
  nextCam() {
    this.cam = (this.cam + 1) % CAMS.length;
    $('cam-t').textContent = CAMS[this.cam][1];
    return `cam:${CAMS[this.cam][0]}`;
  }

  showSound(on) {
    $('snd').textContent = on ? '🔊' : '🔇';
  }
}
