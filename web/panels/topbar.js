// The top bar's run name, camera and sound buttons.
import { $ } from '../dom.js';
import { runName } from '../runs.js';

const CAMS = [['pilot', '조종자 자리'], ['chase', '뒤에서'], ['top', '위에서'], ['fpv', '기체 카메라']];

export class TopBar {
  constructor() {
    this.cam = 0; // whatever camera the module began with, the button starts here
  }

  showRun(run) {
    $('mode-name').textContent = runName(run.kind, run.exam?.list);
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
