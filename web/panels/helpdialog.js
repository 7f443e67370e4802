// The help dialog: controls, minimum and recommended hardware, and this computer.
import { $, show } from '../dom.js';
import { gpuLine } from '../facilities.js';

export class HelpDialog {
  constructor(gpu) {
    $('gpu-line').textContent = gpuLine(gpu);
  }

  open() {
    show('help');
  }
}
