// Which of the commands the page has queued a published state shows. Commands are
// not answered; but the module takes the queue by replacing the array, and the
// commands it took act before it publishes. So a state shows every command that
// went into an array other than the queue it finds.
export class CommandCount {
  constructor() {
    this.sent = 0; // commands queued so far
    this.queue = null; // the array the latest commands went into
    this.inQueue = 0; // how many of those went into it
  }

  // `n` commands went into the array `q`; answers the number of the last one.
  queued(q, n) {
    if (q !== this.queue) {
      this.queue = q;
      this.inQueue = 0;
    }
    this.sent += n;
    this.inQueue += n;
    return this.sent;
  }

  // How many of the commands queued so far a state shows that is published while
  // the array `q` is the queue.
  shownWith(q) {
    return q === this.queue ? this.sent - this.inQueue : this.sent;
  }
}
