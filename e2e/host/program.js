// Starts the desktop program's test build under the virtual display that
// `make test-host` provides (XVFB_RUN in host/host.mk, a display that never starts
// over: a test run by hand wants the same), with a scratch home, and collects what
// its pages report on the test channel. A page's uncaught exception or console
// error fails the run unless the test names it in `expectErrors` (see
// ../lib/browser.js).
import { execFile, execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { isExpected, unexpectedErrors } from '../lib/page-errors.js';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const TEST_BUILD = path.join(repo, 'build/host/drone-trainer-test');
export const SHIPPED_BUILD = path.join(repo, 'build/host/drone-trainer');

// The test page that calls the command bridge and reports what it saw; it tries an
// inline script of its own, which the policy refuses.
export const bridgePage = (params) => `/test/host/bridge.html?${new URLSearchParams(params)}`;
export const INLINE_REFUSED = /Refused to execute a script because its hash, its nonce, or 'unsafe-inline' does not appear/;

// A fresh home with the XDG folders pointing inside it; remove() when done.
export function scratchHome() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-host-'));
  return {
    home,
    env: {
      HOME: home,
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
    },
    records: path.join(home, 'Documents/HarbenSim/drone'),
    // The web engine's helper processes may still be writing their caches briefly.
    remove() { fs.rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); },
  };
}

// The program's window as the X server sees it (its group leader is 10 × 10).
export function mainWindow() {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  const line = tree.split('\n').find((l) => l.includes('"드론 실기 연습 시뮬레이터"') && !/ 10x10\+/.test(l));
  return line.trim().split(/\s+/)[0];
}

// The program's error dialog (titled "Error") once it shows, looked for every 200 ms
// for up to 20 s; null when none showed. Its window has its title a moment before it
// is on the screen, and till then it cannot take the keyboard.
export async function errorDialog() {
  for (let i = 0; i < 100; i++) {
    try {
      const found = execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Error$'], { encoding: 'utf8' }).trim().split('\n')[0];
      if (found) return found;
    } catch {
      // none yet
    }
    await sleep(200);
  }
  return null;
}

// Looks every 200 ms, for up to `ms`, whether `holds()` comes true; answers whether
// it did. For what the program does in its own time, which a busy machine makes late.
export async function comesTrue(holds, ms = 60_000) {
  const end = Date.now() + ms;
  while (!holds()) {
    if (Date.now() > end) return false;
    await sleep(200);
  }
  return true;
}

// Ends a program that a failed test left running (`running` being its runProgram),
// so that its windows do not meet the next test; answers once it has gone.
export async function endLeftOver(child, running) {
  if (child && child.exitCode === null && child.signalCode === null) process.kill(-child.pid, 'SIGKILL');
  await running?.catch(() => {});
}

// Presses the dialog's default button, as a learner would.
export function answerDialog(dialog) {
  execFileSync('xdotool', ['windowfocus', '--sync', dialog]);
  execFileSync('xdotool', ['key', 'Return']);
}

// Looks for a window of the given title every 100 ms until stop(), which answers
// whether one was seen. The program may end as soon as its page has said what it
// saw, before the test reads that message: a window that lives only as long as the
// program is looked for while it runs. A server that cannot be reached for a moment
// (it starts over when its last client has gone) counts as showing none.
export function watchWindow(title) {
  let seen = false;
  let looking = true;
  const look = () => execFile('xwininfo', ['-root', '-tree'], { encoding: 'utf8' }, (error, tree) => {
    if (!error && tree.includes(`"${title}"`)) seen = true;
    // Never what keeps the test's process alive, should the run fail before stop().
    if (looking) setTimeout(look, 100).unref();
  });
  look();
  return {
    stop() {
      looking = false;
      return seen;
    },
  };
}

// Waits (up to half a minute) until the program started with `env` has said in its
// lock file that its window is closing: the window is hidden by then, and the page
// asked to keep its records.
export async function untilClosing(env) {
  const lock = path.join(env.XDG_DATA_HOME, 'kr.harben.drone/instance.lock');
  const closing = () => fs.existsSync(lock) && fs.readFileSync(lock, 'utf8') === 'closing';
  for (let i = 0; i < 300 && !closing(); i++) await sleep(100);
}

const groupAlive = (pid) => {
  try {
    process.kill(-pid, 0);
    return true;
  } catch {
    return false;
  }
};

const waitGroup = async (pid, ms) => {
  for (let i = 0; i < ms / 100 && groupAlive(pid); i++) await sleep(100);
};

// The helpers finish on their own once the program has ended (the storage one
// writes the page's local storage then); whatever is still there later is ended.
async function endGroup(pid, grace = 10000) {
  await waitGroup(pid, grace);
  if (groupAlive(pid)) process.kill(-pid, 'SIGTERM');
  await waitGroup(pid, 5000);
}

// The names of the processes in the group `pgid` still running (not just ended).
function runningInGroup(pgid) {
  return fs.readdirSync('/proc').filter((entry) => /^\d+$/.test(entry)).flatMap((pid) => {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      return []; // gone meanwhile
    }
    // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
    const close = stat.lastIndexOf(')');
    const [state, , pgrp] = stat.slice(close + 2).split(' ');
    return Number(pgrp) === pgid && state !== 'Z' ? [stat.slice(stat.indexOf('(') + 1, close)] : [];
  });
}

// The web engine writes its pages' console to stderr, an error as
// "<address>:<line>:<column>: CONSOLE [<source>] ERROR <message>": the source is
// left out for the page's own console.error, and is JS for an uncaught exception.
const CONSOLE_ERROR = /^.*CONSOLE (?:\w+ )?ERROR (.*)$/gm;

// How a start of the program went, for an assertion's message: how it ended, what
// its page said and what it wrote to stderr, so that a start that failed says why.
export const howItWent = ({ code, signal, messages, stderr }) =>
  `ended with ${signal ?? `code ${code}`}; page said ${JSON.stringify(messages).slice(0, 300)}; stderr:\n${stderr}`;

// Runs the program until its page says "quit" (or the time runs out) and answers
// the parsed messages, the exit code (or the signal that ended it), stderr and the
// names of the helper processes still running when it ended; onStart is called
// with the started process, onWindow when the window has first been drawn.
export function runProgram({
  env, start, script, binary = TEST_BUILD, timeoutMs = 90000, onStart, onMessage, onWindow, expectErrors = [],
}) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, [], {
      env: {
        PATH: process.env.PATH, DISPLAY: process.env.DISPLAY, XAUTHORITY: process.env.XAUTHORITY,
        ...env,
        ...(start ? { DRONE_TEST_START: start } : {}),
        ...(script ? { DRONE_TEST_SCRIPT: script } : {}),
      },
      stdio: ['ignore', 'pipe', 'pipe'],
      // A process group of its own, so the web engine's helper processes can be
      // ended with it and do not write into the scratch home after the test.
      detached: true,
    });
    onStart?.(child);
    const messages = [];
    let stderr = '';
    let pending = '';
    // Decoded across reads: a read of the pipe may end inside a character.
    child.stdout.setEncoding('utf8');
    child.stderr.setEncoding('utf8');
    const timer = setTimeout(() => {
      endGroup(child.pid, 0);
      reject(new Error(`program did not finish in ${timeoutMs} ms; saw ${JSON.stringify(messages).slice(0, 2000)}\n${stderr}`));
    }, timeoutMs);
    child.stdout.on('data', (chunk) => {
      pending += chunk;
      let nl;
      while ((nl = pending.indexOf('\n')) >= 0) {
        const line = pending.slice(0, nl);
        pending = pending.slice(nl + 1);
        if (line === 'WINDOW drawn') onWindow?.();
        if (!line.startsWith('TEST ')) continue;
        const text = line.slice(5);
        let message = text;
        try { message = JSON.parse(text); } catch { /* plain words such as "quit" */ }
        messages.push(message);
        onMessage?.(message, child);
      }
    });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('error', (e) => { clearTimeout(timer); reject(e); });
    child.on('exit', async (code, signal) => {
      clearTimeout(timer);
      const helpers = runningInGroup(child.pid);
      await endGroup(child.pid);
      const errors = [...stderr.matchAll(CONSOLE_ERROR)].filter((m) => !isExpected(expectErrors, m[1])).map((m) => m[0]);
      if (errors.length) reject(unexpectedErrors(errors));
      else resolve({ code, signal, messages, stderr, helpers });
    });
  });
}
