// One copy of the desktop program per user: two copies on one home lose practice-log
// entries, as each rewrites the page's stored log in turn. A second start raises the
// first window over the session bus; without a bus the lock in the data folder makes
// it say that the trainer is open. A copy that died leaves no lock behind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import readline from 'node:readline';
import { mainWindow, runProgram, scratchHome } from './program.js';

const WAIT_PAGE = '/test/host/idle.html?ms=90000';
const ALREADY_OPEN = '드론 실기 연습 시뮬레이터가 이미 열려 있어요';

// Starts the program and answers once its page is up; `running.done` ends with it.
async function firstCopy(env) {
  let child;
  let ready;
  const up = new Promise((r) => { ready = r; });
  const done = runProgram({ env, start: WAIT_PAGE, onMessage: (m, c) => { child = c; if (m === 'ready') ready(); } });
  await Promise.race([up, done.then((run) => { throw new Error(`first copy ended early: ${run.code} ${run.stderr}`); })]);
  return { child, done };
}

// A session bus of the test's own; stop() when done.
async function privateBus() {
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [address] = await Promise.race([
    readline.createInterface({ input: daemon.stdout })[Symbol.asyncIterator]().next().then((l) => [l.value]),
    new Promise((_, reject) => daemon.on('error', reject)),
  ]);
  return { address: address.trim(), stop: () => daemon.kill() };
}

// Top-level windows, top-most first, each as its id and its line.
const stacking = () => execFileSync('xwininfo', ['-root', '-children'], { encoding: 'utf8' })
  .split('\n').map((l) => l.trim()).filter((l) => l.startsWith('0x'));
// Whether window `upper` lies over window `lower`.
const over = (upper, lower) => {
  const ids = stacking().map((l) => l.split(/\s+/)[0]);
  return ids.includes(upper) && ids.includes(lower) && ids.indexOf(upper) < ids.indexOf(lower);
};

// The first window xdotool finds with these search terms, once there is one.
async function windowOf(terms) {
  for (let i = 0; i < 100; i++) {
    try {
      return execFileSync('xdotool', ['search', ...terms], { encoding: 'utf8' }).trim().split('\n')[0];
    } catch {
      await sleep(200);
    }
  }
  throw new Error(`no window found by ${terms.join(' ')}`);
}

test('with a session bus a second start raises the first window and ends', { timeout: 200_000 }, async () => {
  const scratch = scratchHome();
  const bus = await privateBus();
  const env = { ...scratch.env, DBUS_SESSION_BUS_ADDRESS: bus.address };
  let cover;
  try {
    const first = await firstCopy(env);
    const main = mainWindow();
    cover = spawn('xmessage', ['-name', 'cover', '-geometry', '1920x1080+0+0', 'cover'], { stdio: 'ignore' });
    let covering;
    for (let i = 0; i < 100 && !covering; i++) {
      await sleep(100);
      covering = stacking().find((l) => l.includes('"cover"'))?.split(/\s+/)[0];
    }
    assert.ok(covering && over(covering, main), 'the cover lies over the window');

    const second = await runProgram({ env, start: WAIT_PAGE, timeoutMs: 60_000 });
    assert.equal(second.code, 0, second.stderr);
    assert.deepEqual(second.messages, [], 'the second start opened no page');
    for (let i = 0; i < 50 && !over(main, covering); i++) await sleep(100);
    assert.ok(over(main, covering), 'the first window was raised over the cover');
    first.child.kill('SIGTERM');
    await first.done;
  } finally {
    cover?.kill();
    bus.stop();
    scratch.remove();
  }
});

test('without a session bus a second start says the trainer is open; a copy that died leaves no lock', { timeout: 200_000 }, async () => {
  const scratch = scratchHome();
  // An address where no bus answers, so the program cannot find one by itself either.
  const env = { ...scratch.env, DBUS_SESSION_BUS_ADDRESS: `unix:path=${scratch.home}/no-bus` };
  try {
    const first = await firstCopy(env);
    let pid;
    const secondRun = runProgram({ env, start: WAIT_PAGE, timeoutMs: 60_000, onStart: (c) => { pid = c.pid; } });
    // The second copy's only window is its dialog; Return closes it.
    const dialog = await windowOf(['--onlyvisible', '--pid', String(pid)]);
    execFileSync('xdotool', ['windowfocus', dialog]);
    execFileSync('xdotool', ['key', 'Return']);
    const second = await secondRun;
    assert.equal(second.code, 0, second.stderr);
    assert.deepEqual(second.messages, []);
    assert.match(second.stderr, new RegExp(`^${ALREADY_OPEN}$`, 'm'));

    // Killed as a crash would end it: the next start opens the trainer as usual.
    first.child.kill('SIGKILL');
    await first.done;
    const third = await runProgram({ env, start: '/test/host/idle.html?ms=500', timeoutMs: 60_000 });
    assert.equal(third.code, 0, third.stderr);
    assert.deepEqual(third.messages, ['ready', 'quit']);
  } finally {
    scratch.remove();
  }
});

// The learner closes the trainer and starts it again at once, while the closing
// copy is still keeping its page's records: the new start waits for it to end and
// opens the trainer, with the session bus and without.
const BUSES = [
  { how: 'with a session bus', bus: async () => privateBus() },
  { how: 'without a session bus', bus: async (home) => ({ address: `unix:path=${home}/no-bus`, stop() {} }) },
];

for (const { how, bus: busOf } of BUSES) {
  test(`${how} a start while the window is closing opens the trainer once the closing copy has ended`, { timeout: 200_000 }, async () => {
    const scratch = scratchHome();
    const bus = await busOf(scratch.home);
    const env = { ...scratch.env, DBUS_SESSION_BUS_ADDRESS: bus.address };
    try {
      let second;
      const first = await runProgram({
        env, start: '/test/host/closing.html',
        onMessage: (m) => {
          if (m === 'close') second = runProgram({ env, start: '/test/host/idle.html?ms=500', timeoutMs: 60_000 });
        },
      });
      assert.equal(first.code, 0, first.stderr);
      // The closing copy waited for its page, slow as it was.
      assert.deepEqual(first.messages, ['ready', 'close', 'kept']);
      const { code, messages, stderr } = await second;
      assert.equal(code, 0, stderr);
      assert.deepEqual(messages, ['ready', 'quit']);
      // The copy that took over no longer says closing: a later start would wait for it.
      assert.equal(fs.readFileSync(path.join(env.XDG_DATA_HOME, 'kr.harben.drone/instance.lock'), 'utf8'), '');
    } finally {
      bus.stop();
      scratch.remove();
    }
  });
}
