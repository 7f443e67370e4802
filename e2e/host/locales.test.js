// The desktop program on learners' machines, whose language settings, time zones
// and home folders differ from the test machine's: a run is saved, listed and
// exported with its Hangul intact, its numbers as they are whatever the locale's
// decimal sign, and its times in the machine's local time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { privateLocales } from '../lib/locales.js';
import { comesTrue, howItWent, runProgram } from './program.js';

const needed = ['simcore.js', 'pilot.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

// Each machine: its language and zone settings (the zone's name when TZ names its
// file), its learner, and where its home and Documents folder are. A home of
// undefined is a plain one with ~/Documents.
const MACHINES = [
  { what: 'LANG=C in UTC', env: { LANG: 'C', TZ: 'UTC' }, learner: '김하늘' },
  {
    what: 'German, whose decimal sign is a comma, a learner name with an emoji',
    env: { LANG: 'de_DE.UTF-8', LC_ALL: 'de_DE.UTF-8', TZ: 'Europe/Berlin' },
    learner: '박🚁서준',
  },
  {
    what: 'a Korean desktop in Korea, its home named in Hangul with spaces',
    env: { LANG: 'ko_KR.UTF-8', TZ: 'Asia/Seoul' },
    learner: '최지우',
    home: '홍 길동의 집',
    documents: '문서',
  },
  {
    what: 'Korea\'s zone named by the path of its file, as the C library also takes it',
    env: { LANG: 'ko_KR.UTF-8', TZ: ':/usr/share/zoneinfo/Asia/Seoul' },
    zone: 'Asia/Seoul',
    learner: '정유나',
  },
];

// A scratch home as the machine has it, with the XDG folders inside it.
function machineHome({ home = 'home', documents }) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-locale-'));
  const at = path.join(root, home);
  const config = path.join(at, '.config');
  fs.mkdirSync(config, { recursive: true });
  if (documents) fs.writeFileSync(path.join(config, 'user-dirs.dirs'), `XDG_DOCUMENTS_DIR="$HOME/${documents}"\n`);
  return {
    env: { HOME: at, XDG_CONFIG_HOME: config, XDG_DATA_HOME: path.join(at, '.local/share'), XDG_CACHE_HOME: path.join(at, '.cache') },
    records: path.join(at, documents ?? 'Documents', 'HarbenSim/drone'),
    downloads: path.join(at, '다운로드'),
    remove() { fs.rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); },
  };
}

// The local times of every whole second from `from` to `to` in `zone` (the test's
// own zone when undefined), as [YYYY-MM-DDTHH:MM:SS, the Korean full form, the
// Korean short form of the menu's log].
function localSeconds(from, to, zone) {
  const parts = new Intl.DateTimeFormat('en-US', {
    timeZone: zone, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric',
    hour: 'numeric', minute: 'numeric', second: 'numeric',
  });
  const times = [];
  for (let t = Math.floor(from / 1000) * 1000; t <= to; t += 1000) {
    const p = Object.fromEntries(parts.formatToParts(t).map(({ type, value }) => [type, Number(value)]));
    const two = (n) => String(n).padStart(2, '0');
    const iso = `${p.year}-${two(p.month)}-${two(p.day)}T${two(p.hour)}:${two(p.minute)}:${two(p.second)}`;
    const korean = `${p.year}. ${p.month}. ${p.day}. ${p.hour < 12 ? '오전' : '오후'} ${p.hour % 12 || 12}:${two(p.minute)}:${two(p.second)}`;
    const short = `${p.month}. ${p.day}. ${p.hour < 12 ? '오전' : '오후'} ${two(p.hour % 12 || 12)}:${two(p.minute)}`;
    times.push([iso, korean, short]);
  }
  return times;
}

// The exported file once the web engine has finished writing it (its last line is
// the header's until the run's row is there), or null after a minute.
async function exported(file) {
  const whole = () => fs.existsSync(file) && fs.readFileSync(file, 'utf8').includes('\r\n');
  return (await comesTrue(whole)) ? fs.readFileSync(file, 'utf8') : null;
}

test('a run is saved, listed and exported intact under the locales and zones of learners\' machines', { skip: SKIP, timeout: 900_000 }, async () => {
  const locales = privateLocales(['de_DE', 'ko_KR']);
  try {
    for (const machine of MACHINES) {
      const home = machineHome(machine);
      try {
        fs.mkdirSync(home.downloads);
        let csv = null;
        const from = Date.now();
        const run = await runProgram({
          env: { ...home.env, ...machine.env, LOCPATH: locales, DRONE_TEST_DOWNLOADS: home.downloads },
          start: `/index.html?${new URLSearchParams({ learner: machine.learner })}`,
          script: '/test/host/item-crash.js,/test/host/locale-run.js',
          timeoutMs: 240_000,
          onMessage: async (m, child) => {
            if (!m?.exported) return;
            const day = new Date().toISOString().slice(0, 10);
            csv = await exported(path.join(home.downloads, `드론-모의비행-채점기록-${day}.csv`));
            child.kill('SIGTERM');
          },
        });
        const to = Date.now();
        const what = `${machine.what}: ${howItWent(run)}`;
        assert.equal(run.code, 0, what);
        const report = run.messages.find((m) => m?.saved);
        assert.ok(report?.saved?.ok, what);

        // The record: in the Documents folder the desktop names, under the local
        // date and time at which it was saved, with the learner's name intact.
        const times = localSeconds(from, to, machine.zone ?? machine.env.TZ);
        const doc = JSON.parse(fs.readFileSync(report.saved.ok, 'utf8'));
        assert.ok(times.some(([iso]) => iso === doc.started_local), `${machine.what}: saved at ${doc.started_local}`);
        const [date, time] = doc.started_local.split('T');
        const label = [...machine.learner].filter((c) => /\p{L}/u.test(c)).join('');
        const name = `${date}/${time.replaceAll(':', '')}_${label}_${doc.session.slice(0, 8)}.json`;
        assert.equal(report.saved.ok, path.join(home.records, name), machine.what);
        assert.equal(doc.learner.name, machine.learner, machine.what);
        assert.equal(typeof doc.result.sec, 'number', machine.what);
        assert.deepEqual(report.listed, [[name, machine.learner, doc.started_local]], machine.what);

        // What the learner reads: the result sheet and the menu's log in Korean
        // local time.
        const sheetTime = report.sheet.split(' · ').at(-1);
        assert.ok(times.some(([, korean]) => korean === sheetTime), `${machine.what}: the sheet says ${report.sheet}`);
        assert.ok(times.some(([, , short]) => report.logLine.includes(` · ${short} · `)), `${machine.what}: the log says ${report.logLine}`);

        // The export, as a spreadsheet opens it: UTF-8 with its byte-order mark, the
        // learner's name and the whole seconds flown as they are, the local time.
        assert.ok(csv, `${machine.what}: no export`);
        const [header, row] = csv.split('\r\n');
        assert.match(header, /^\uFEFF"날짜","연습생","종류","비행 시간\(초\)"/, machine.what);
        const fields = row.slice(1, -1).split('","');
        assert.ok(times.some(([, korean]) => korean === fields[0]), `${machine.what}: exported ${row}`);
        assert.deepEqual(fields.slice(1, 6), [machine.learner, '항목 연습', String(Math.round(doc.result.sec)), '불합격', '공중에서 시동이 꺼짐'], machine.what);
      } finally {
        home.remove();
      }
    }
  } finally {
    fs.rmSync(locales, { recursive: true, force: true });
  }
});
