// The desktop program end to end: its own scheme, the policy, the command bridge,
// the record files and the web view's profile, driven by a page from its asset table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  answerDialog, bridgePage, comesTrue, endLeftOver, errorDialog, INLINE_REFUSED, mainWindow, runProgram, scratchHome, SHIPPED_BUILD,
  untilClosing,
} from './program.js';

const record = JSON.stringify({
  schema: 'harben.sim.session/1', product: 'drone', session: '3f2a9c4e-1b2d-4c5e-9f00-123456789abc',
  started_local: '2026-03-07T09:05:03', learner: { name: '홍 길동' }, app: {}, mode: 'exam',
  track: { cols: ['t'], rows: [[0.13]] },
});
const webDir = fileURLToPath(new URL('../../build/web/', import.meta.url));

// Every file of the page folder, as "/path" keys.
function pageFiles(dir = webDir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const full = path.join(dir, e.name);
    return e.isDirectory() ? pageFiles(full) : ['/' + path.relative(webDir, full).split(path.sep).join('/')];
  });
}
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

test('a page from the asset table calls the bridge and sees the served headers', async () => {
  const scratch = scratchHome();
  try {
    const files = pageFiles();
    const run = await runProgram({
      env: scratch.env, start: bridgePage({ mark: 'first', doc: record, files: files.join(',') }),
      expectErrors: [INLINE_REFUSED],
    });
    assert.equal(run.code, 0, run.stderr);
    const seen = run.messages[0];
    assert.ok(!seen.crash, seen.crash);

    assert.deepEqual(Object.keys(seen.appInfo.ok), ['device', 'version']);
    assert.equal(seen.appInfo.ok.version, '0.1.2');
    assert.match(seen.appInfo.ok.device, /^[0-9a-f]{32}$/);
    assert.deepEqual(seen.appInfoExtra, seen.appInfo);
    assert.deepEqual(seen.unknown, { err: 'command App_Info not found' });
    // Only a call with the bridge script's own key is taken: 16 random bytes, in hex.
    assert.match(seen.key, /^[0-9a-f]{32}$/);
    assert.deepEqual(seen.forged.own.ok, seen.appInfo.ok);
    for (const forgery of ['flipped', 'shorter', 'empty', 'none']) {
      assert.deepEqual(seen.forged[forgery], { err: 'command bridge is not available to this page' }, forgery);
    }
    // Messages the bridge cannot take get a short answer of their own, and it goes on.
    assert.equal(seen.longName.err, `command ${'x'.repeat(64)}… not found`);
    assert.deepEqual(seen.deepArgs, { err: 'command arguments nested deeper than 127 levels' });
    assert.deepEqual(seen.loneSurrogate, { err: 'command arguments hold a lone surrogate, which is no Unicode text' });
    assert.deepEqual(seen.tooLarge, { err: 'command message too large: more than 4198400 bytes' });
    assert.match(seen.noArgs.err, /json.*session_save|session_save.*json/);
    assert.match(seen.numberArg.err, /json.*session_save|session_save.*json/);

    const file = path.join(scratch.records, '2026-03-07', '090503_홍길동_3f2a9c4e.json');
    assert.equal(seen.saved.ok, file);
    assert.equal(fs.readFileSync(file, 'utf8'), record);
    assert.equal(seen.list.ok.length, 1);
    assert.equal(seen.list.ok[0].file, '2026-03-07/090503_홍길동_3f2a9c4e.json');
    assert.equal(seen.list.ok[0].track, undefined);
    assert.equal(seen.read.ok, record);
    assert.deepEqual(seen.refused, { err: '기록 파일이 아니에요' });

    // The page's policy: its own inline script refused, its inline style kept.
    assert.equal(seen.inlineRan, false);
    assert.equal(seen.inlineStyle, 'rgb(1, 2, 3)');
    assert.equal(seen.index.status, 200);
    assert.match(seen.index.type, /^text\/html/);
    assert.match(seen.index.csp, /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-[A-Za-z0-9+/]+=*'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' data: blob:; connect-src 'self' ipc: \S+ \S+; worker-src 'self' blob:$/);
    assert.equal(seen.wasmType.type, 'application/wasm');
    assert.equal(seen.json.status, 200);
    assert.equal(seen.json.type, 'application/json');
    assert.equal(seen.json.bytes, fs.statSync(path.join(webDir, 'exam.json')).size);
    assert.equal(seen.json.csp, null);
    assert.equal(seen.missing.status, 404);

    // The program carries every page file, byte for byte.
    assert.ok(files.includes('/index.html') && files.includes('/main.js'));
    assert.deepEqual(seen.files, Object.fromEntries(files.map((f) => [f, sha256(path.join(webDir, f))])));
  } finally {
    scratch.remove();
  }
});

test('a save that fails is shown as a failure with its reason in Korean, and leaves no file', async () => {
  const scratch = scratchHome();
  try {
    // A plain file where a folder of the records path must be.
    const blocker = path.join(scratch.home, 'Documents/HarbenSim');
    fs.mkdirSync(path.dirname(blocker), { recursive: true });
    fs.writeFileSync(blocker, 'x');
    const run = await runProgram({ env: scratch.env, start: '/test/host/save-failure.html' });
    assert.equal(run.code, 0, run.stderr);
    assert.deepEqual(run.messages[0], {
      shown: [{ text: '기록 파일을 저장하지 못했어요: 저장할 곳이 없어요', kind: 'fail', background: 'rgba(127, 29, 29, 0.92)' }],
    });
    assert.equal(fs.readFileSync(blocker, 'utf8'), 'x');
  } finally {
    scratch.remove();
  }
});

test('local storage and the device text survive a restart', async () => {
  const scratch = scratchHome();
  try {
    const first = await runProgram({ env: scratch.env, start: bridgePage({ mark: 'kept' }), expectErrors: [INLINE_REFUSED] });
    assert.equal(first.code, 0, first.stderr);
    assert.equal(first.messages[0].stored, null);
    const second = await runProgram({ env: scratch.env, start: bridgePage({ mark: 'again' }), expectErrors: [INLINE_REFUSED] });
    assert.equal(second.messages[0].stored, 'kept');
    assert.equal(second.messages[0].appInfo.ok.device, first.messages[0].appInfo.ok.device);
    assert.notEqual(second.messages[0].key, first.messages[0].key, 'each start makes its own bridge key');
    assert.ok(fs.existsSync(path.join(scratch.env.XDG_DATA_HOME, 'kr.harben.drone')));
  } finally {
    scratch.remove();
  }
});

// Mesa reports the name it is given in force_gl_renderer: quotes, a backslash and
// markup must not break the page's start-up script, and only what a driver's name
// can hold is passed on.
test('the GL renderer\'s name reaches the page as text: printable ASCII only, at most 200 characters', async () => {
  const scratch = scratchHome();
  try {
    const name = `llvmpipe "x" \\ '</script>\t\x7f한\n${'y'.repeat(250)}`;
    const kept = `llvmpipe "x" \\ '</script>${'y'.repeat(250)}`;
    const run = await runProgram({
      env: { ...scratch.env, force_gl_renderer: name }, start: bridgePage({ mark: 'gl' }), expectErrors: [INLINE_REFUSED],
    });
    assert.equal(run.code, 0, run.stderr);
    assert.equal(run.messages[0].renderer, kept.slice(0, 200));
    assert.equal(run.messages[0].appInfo.ok.version, '0.1.2');
  } finally {
    scratch.remove();
  }
});

// No window manager runs under Xvfb, so the window keeps its restored size and
// carries its maximised state.
function windowFacts() {
  const id = mainWindow();
  return {
    size: execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' }).match(/Width: (\d+)[\s\S]*Height: (\d+)/).slice(1),
    props: execFileSync('xprop', ['-id', id], { encoding: 'utf8' }),
  };
}

test('one window "main": title, maximised, 1600 × 900 restored, at least 1024 × 640, 16 × 16 icon', async () => {
  const scratch = scratchHome();
  try {
    let facts;
    const run = await runProgram({
      env: scratch.env, start: '/test/host/idle.html',
      onMessage: (m) => { if (m === 'ready') facts = windowFacts(); },
    });
    assert.equal(run.code, 0, run.stderr);
    assert.deepEqual(facts.size, ['1600', '900']);
    assert.match(facts.props, /_NET_WM_NAME\(UTF8_STRING\) = "드론 실기 연습 시뮬레이터"/);
    assert.match(facts.props, /_NET_WM_STATE\(ATOM\) = _NET_WM_STATE_MAXIMIZED_VERT, _NET_WM_STATE_MAXIMIZED_HORZ/);
    assert.match(facts.props, /program specified minimum size: 1024 by 640/);
    assert.match(facts.props, /Icon \(16 x 16\)/);
  } finally {
    scratch.remove();
  }
});

// The web engine hands the page one key event at a time, so on a machine drawing
// fewer frames than the keyboard repeats, a held key's repeats queued for seconds.
test('a held key reaches the page as one press, and a press after its release as another', async () => {
  const scratch = scratchHome();
  const xdotool = (...args) => execFileSync('xdotool', args);
  try {
    const run = await runProgram({
      env: scratch.env, start: '/test/host/keys.html',
      onMessage: (m) => {
        if (m !== 'ready') return;
        xdotool('windowfocus', '--sync', mainWindow());
        xdotool('keydown', 'Up');
        // Well past the keyboard's repeat delay, so the X server repeats the key.
        setTimeout(() => {
          xdotool('keyup', 'Up');
          xdotool('key', 'Up');
        }, 1500);
      },
    });
    assert.equal(run.code, 0, run.stderr);
    assert.deepEqual(run.messages.find((m) => m.keys).keys, { downs: 2, repeats: 0, ups: 2, blurs: 0 });
  } finally {
    scratch.remove();
  }
});

// The web engine hands some presses to the view twice; the second must not pass
// for a repeat, or the next key pressed is lost.
test('a key pressed while another is held reaches the page', async () => {
  for (const [first, second] of [['Shift_L', 'Right'], ['w', 'a']]) {
    const scratch = scratchHome();
    try {
      const run = await runProgram({
        env: scratch.env, start: '/test/host/keys.html',
        onMessage: (m) => {
          if (m !== 'ready') return;
          execFileSync('xdotool', ['windowfocus', '--sync', mainWindow()]);
          for (const [action, key] of [['keydown', first], ['keydown', second], ['keyup', second], ['keyup', first]]) {
            execFileSync('xdotool', [action, key]);
          }
        },
      });
      assert.equal(run.code, 0, run.stderr);
      assert.deepEqual(run.messages.find((m) => m.keys).keys, { downs: 2, repeats: 0, ups: 2, blurs: 0 }, `${first} then ${second}`);
    } finally {
      scratch.remove();
    }
  }
});

// A page drawing a frame or two a second takes a tapped key in after its release,
// and the engine then hands a press the page left alone back to the view: taken for
// the key still down, it made the next tap of that key (a second Enter, to disarm)
// pass for a repeat.
test('every tap of a key reaches a page that takes keys in late', async () => {
  const scratch = scratchHome();
  const taps = ['k', 'k', 'Return', 'Return'];
  let tapped = 0;
  const tap = () => execFileSync('xdotool', ['key', taps[tapped++]]);
  try {
    const run = await runProgram({
      env: scratch.env, start: `/test/host/keys.html?slow=500&ups=${taps.length}`,
      onMessage: (m) => {
        if (m === 'ready') execFileSync('xdotool', ['windowfocus', '--sync', mainWindow()]);
        // The next tap once the page has taken in the last one.
        if (m === 'ready' || m === 'up') tap();
      },
    });
    assert.equal(run.code, 0, run.stderr);
    const { downs, repeats, ups } = run.messages.find((m) => m.keys).keys;
    assert.deepEqual({ downs, repeats, ups }, { downs: taps.length, repeats: 0, ups: taps.length });
  } finally {
    scratch.remove();
  }
});

// A key let go while another window has the keyboard sends its release there; the
// next press of it must not pass for a repeat of the one held before.
test('a key let go in another window reaches the page again when next pressed', async () => {
  const scratch = scratchHome();
  // Bounded, so a window that never comes fails the test instead of holding it up.
  const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8', timeout: 60_000 }).trim();
  const other = spawn('xmessage', ['-geometry', '+0+0', 'other'], { stdio: 'ignore' });
  try {
    const run = await runProgram({
      env: scratch.env, start: '/test/host/keys.html',
      onMessage: (m) => {
        if (m !== 'ready') return;
        const otherWindow = xdotool('search', '--sync', '--onlyvisible', '--classname', 'xmessage').split('\n')[0];
        xdotool('windowfocus', '--sync', mainWindow());
        xdotool('keydown', 'Up');
        xdotool('windowfocus', '--sync', otherWindow);
        xdotool('keyup', 'Up');
        xdotool('windowfocus', '--sync', mainWindow());
        xdotool('key', 'Up');
        xdotool('key', 'Up');
      },
    });
    assert.equal(run.code, 0, run.stderr);
    // The engine never saw the first release, so it marks the next press a repeat
    // itself; the page, told that the window lost the keyboard, knows better.
    const { downs, ups, blurs } = run.messages.find((m) => m.keys).keys;
    assert.deepEqual({ downs, ups }, { downs: 3, ups: 2 });
    assert.ok(blurs > 0, 'the page is told that the window lost the keyboard');
  } finally {
    other.kill();
    scratch.remove();
  }
});

test('the window stays on its own pages, the bridge answers only them, and a clicked web address opens outside', async () => {
  const scratch = scratchHome();
  const seen = [];
  const server = http.createServer((req, res) => {
    seen.push(req.url);
    res.setHeader('Content-Type', 'text/html');
    res.end(`<!DOCTYPE html><script>
      const test = window.webkit.messageHandlers.droneTest;
      test.postMessage(JSON.stringify({ foreign: location.href, bridge: typeof window.droneHost }));
      test.postMessage('quit');
    </script>`);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  // The desktop's browser, as the program starts it.
  const bin = path.join(scratch.home, 'bin');
  const opened = path.join(scratch.home, 'opened.txt');
  fs.mkdirSync(bin);
  fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\necho "$1" >> '${opened}'\n`, { mode: 0o755 });
  try {
    const foreign = `http://127.0.0.1:${server.address().port}`;
    const run = await runProgram({
      env: { ...scratch.env, PATH: `${bin}:${process.env.PATH}` },
      start: `/test/host/navigation.html?foreign=${encodeURIComponent(foreign)}`,
      // The page tries frames of a data address and of the foreign server.
      expectErrors: [/Refused to load .* because it appears in neither the frame-src directive/],
      onMessage: (m) => {
        if (m?.clickMe) execFileSync('xdotool', ['mousemove', '--window', mainWindow(), '300', '300', 'click', '1']);
      },
    });
    assert.equal(run.code, 0, run.stderr);
    assert.deepEqual(run.messages.filter((m) => m?.foreign || m?.dataFrame), []);
    const out = run.messages.find((m) => m?.stillHere !== undefined);
    assert.ok(out, JSON.stringify(run.messages));
    assert.equal(out.stillHere, true);
    assert.equal(out.version, '0.1.2');
    assert.equal(out.blankFrameBridge, 'undefined');
    assert.notEqual(out.dataFrameReachable, 'object');
    // Posted on the channel without the bridge script, a call gets nothing but the refusal.
    const refused = { answer: { err: 'command bridge is not available to this page' } };
    assert.deepEqual(out.topRaw, refused);
    if (!out.blankFrameRaw.thrown) assert.deepEqual(out.blankFrameRaw, refused);
    assert.deepEqual(out.opened, [true, true, true]);
    assert.deepEqual(seen, []);
    assert.equal(fs.readFileSync(opened, 'utf8'), `${foreign}/clicked\n`);
  } finally {
    server.close();
    scratch.remove();
  }
});

test('a CSV export from the page is saved as a file', async () => {
  const scratch = scratchHome();
  try {
    const out = path.join(scratch.home, 'out');
    fs.mkdirSync(out);
    const file = path.join(out, '연습기록_2026-03-07.csv');
    const csv = '\ufeff이름,시간\n홍길동,1\n';
    const landed = () => fs.existsSync(file) && fs.readFileSync(file, 'utf8') === csv;
    const run = await runProgram({
      env: { ...scratch.env, DRONE_TEST_DOWNLOADS: out }, start: '/test/host/download.html',
      onMessage: async (m, child) => {
        if (m !== 'exported') return;
        await comesTrue(landed);
        child.kill('SIGTERM');
      },
    });
    assert.equal(run.code, 0, run.stderr);
    assert.equal(fs.readFileSync(file, 'utf8'), csv);
  } finally {
    scratch.remove();
  }
});

test('remote settings answer later without holding up other commands, and are cached', async () => {
  const scratch = scratchHome();
  const seen = [];
  // Slow on purpose: the answer comes 1.5 s after the request.
  const server = http.createServer((req, res) => {
    seen.push(req.url);
    setTimeout(() => res.end('{ "values": { "b": 1, "a": [true] }, "version": 7 }\n'), 1500);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try {
    const run = await runProgram({
      env: { ...scratch.env, DRONE_TEST_ADMIN_ORIGIN: `http://127.0.0.1:${server.address().port}` },
      start: '/test/host/settings.html',
    });
    assert.equal(run.code, 0, run.stderr);
    const compact = '{"values":{"a":[true],"b":1},"version":7}';
    assert.deepEqual(run.messages[0], { order: ['app_info', 'sim_config'], text: compact });
    assert.deepEqual(seen, ['/api/v1/public/sim/config?product=drone']);
    assert.equal(fs.readFileSync(path.join(scratch.env.XDG_CONFIG_HOME, 'kr.harben.drone/sim-config.json'), 'utf8'), compact);
  } finally {
    server.close();
    scratch.remove();
  }
});

// A page stuck when the window closes must not keep the program running: a start
// from then on would wait for it. Nor is its busy process left behind, to be ended
// later by the engine's own watchdog as a crash.
test('a page that never finishes keeping its records on closing still lets the program end', async () => {
  const scratch = scratchHome();
  try {
    const run = await runProgram({ env: scratch.env, start: '/test/host/closing.html?hang' });
    assert.equal(run.code, 0, run.stderr);
    assert.deepEqual(run.messages, ['ready', 'close']);
    assert.deepEqual(run.helpers.filter((name) => name.startsWith('WebKitWebProc')), [], 'the page\'s process outlived the program');
    assert.doesNotMatch(run.stderr, /\bERROR \*\*/);
  } finally {
    scratch.remove();
  }
});

// An ending signal sent again while the page still keeps its records (a second
// Ctrl+C, a second kill) must not end the program on the spot, before they are kept.
test('an ending signal sent twice while the page keeps its records on closing still waits for them', async () => {
  const scratch = scratchHome();
  try {
    const run = await runProgram({
      env: scratch.env, start: '/test/host/closing.html?term',
      onMessage: async (m, child) => {
        if (m !== 'ready') return;
        child.kill('SIGINT');
        await untilClosing(scratch.env);
        child.kill('SIGINT');
      },
    });
    assert.equal(run.code, 0, `ended with ${run.signal}\n${run.stderr}`);
    assert.deepEqual(run.messages, ['ready', 'kept']);
  } finally {
    scratch.remove();
  }
});

// The learner answers the dialog, or the desktop session ends (log-out, shut-down)
// while it waits: either way the program ends.
const ANSWERS = [
  ['its button pressed', answerDialog],
  ['SIGTERM', (dialog, child) => child.kill('SIGTERM')],
];

for (const [how, answer] of ANSWERS) {
  test(`a web engine that dies before the page loads is reported in a dialog, then the program ends with 101 (${how})`, async () => {
    const scratch = scratchHome();
    let child;
    let running;
    try {
      running = runProgram({ env: { ...scratch.env, DRONE_TEST_BREAK_ENGINE: '1' }, onStart: (c) => { child = c; } });
      const dialog = await errorDialog();
      assert.ok(dialog, 'no dialog titled "Error" appeared');
      answer(dialog, child);
      const run = await running;
      assert.equal(run.code, 101);
      assert.match(run.stderr, /setting up the application failed: /);
    } finally {
      await endLeftOver(child, running);
      scratch.remove();
    }
  });
}

// The test build's hooks read the environment and open a channel to stdout: in the
// shipped program any of them would let whoever starts it change what it loads,
// where downloads go and which settings server it asks.
test('the shipped program carries no test hook, test page or test channel', () => {
  const program = fs.readFileSync(SHIPPED_BUILD);
  for (const word of ['DRONE_TEST_', '/test/host/', 'droneTest']) assert.equal(program.includes(word), false, word);
});

test('without a display the shipped program ends with code 101 and the Korean line', async () => {
  const scratch = scratchHome();
  try {
    const run = await runProgram({ env: { ...scratch.env, DISPLAY: '', WAYLAND_DISPLAY: '' }, binary: SHIPPED_BUILD });
    assert.equal(run.code, 101);
    assert.match(run.stderr, /^드론 연습 시뮬레이터를 시작하지 못했어요: /);
  } finally {
    scratch.remove();
  }
});
