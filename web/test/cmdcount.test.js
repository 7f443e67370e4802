import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CommandCount } from '../cmdcount.js';

test('a state shows the commands of every queue the module has taken, none of the current one', () => {
  const c = new CommandCount();
  const [a, b, d, e] = [[], [], [], []];
  // Each row: what happens, then the commands a state published then shows.
  assert.equal(c.shownWith(a), 0, 'nothing queued yet');
  assert.equal(c.queued(a, 3), 3);
  assert.equal(c.shownWith(a), 0, 'published before the module took the queue');
  assert.equal(c.shownWith(b), 3, 'taken: the queue is a new array');
  assert.equal(c.queued(b, 2), 5);
  assert.equal(c.shownWith(b), 3, 'the later two wait in the new queue');
  assert.equal(c.queued(b, 1), 6);
  // Taken in a frame that published nothing; more commands go into the next queue.
  assert.equal(c.queued(d, 1), 7);
  assert.equal(c.shownWith(d), 6);
  assert.equal(c.shownWith(e), 7);
});
