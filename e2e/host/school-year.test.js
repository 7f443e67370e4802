// The desktop program on a flight school's shared computer after a year: thousands
// of record files in a year of day folders, some of long flights, and the page's
// storage with the practice log at its cap and 300 learners' flight time. A run's
// record and log entry are kept beside all of it, the flight time goes to the
// learner who flew, and the next start finds every record and entry.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { howItWent, runProgram, scratchHome } from './program.js';
import { schoolYear, LOG_CAP } from '../lib/school-year.js';

const needed = ['simcore.js', 'pilot.js'].filter((f) => !fs.existsSync(new URL(`../../build/web/${f}`, import.meta.url)));
const SKIP = needed.length ? `not built yet: ${needed.join(', ')}` : false;

const RECORDS = 5000;
const DAY_MS = 86_400_000;

// The page's storage as the web engine keeps it: one row per key, the value as UTF-16.
function writePageStorage(env, storage) {
  const folder = path.join(env.XDG_DATA_HOME, 'kr.harben.drone/localstorage');
  fs.mkdirSync(folder, { recursive: true });
  const rows = Object.entries(storage).map(([k, v]) => `('${k}', X'${Buffer.from(v, 'utf16le').toString('hex')}')`);
  execFileSync('sqlite3', [path.join(folder, 'drone_localhost_0.localstorage')], {
    input: 'CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL);\n'
      + `INSERT INTO ItemTable (key, value) VALUES ${rows.join(',')};\n`,
  });
}

// A record as the page sends it, with a track of `rows` rows (10 a second).
function record(i, name, at, rows) {
  const track = Array.from({ length: rows }, (_, r) => [r / 10, 1.25, 3.5, -12.75, -0.12, 0]);
  return JSON.stringify({
    schema: 'harben.sim.session/1', product: 'drone', session: `${i.toString(16).padStart(8, '0')}-1b2d-4c5e-9f00-123456789abc`,
    started_local: at.slice(0, 19), learner: { name }, app: { device: 'd', version: '0.1.2' }, mode: 'item',
    settings: { wind: '1', sky: 'day', side: 'rand' },
    result: { passed: true, fail: null, sec: rows / 10, items: [{ id: 'hover', title: '공중 정지비행 (호버링)', result: 'S', why: [] }] },
    track: { cols: ['t', 'x', 'y', 'z', 'yaw', 'item'], rows: track },
  });
}

// A year of day folders, the newest yesterday; one record in a hundred a long flight.
function writeRecords(records, names) {
  const yesterday = Date.now() - DAY_MS;
  for (let i = 0; i < RECORDS; i++) {
    const at = new Date(yesterday - (i % 365) * DAY_MS - i * 1000).toISOString();
    const file = path.join(records, at.slice(0, 10), `${at.slice(11, 19).replaceAll(':', '')}_${i}_${i.toString(16).padStart(8, '0')}.json`);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, record(i, names[i % names.length], at, i % 100 ? 600 : 30_000));
    const seconds = Date.parse(at) / 1000;
    fs.utimesSync(file, seconds, seconds);
  }
}

const countFiles = (dir) => fs.readdirSync(dir, { recursive: true }).filter((f) => f.endsWith('.json')).length;

test('a year of records and a full practice log: a run is kept beside them and found at the next start', { skip: SKIP, timeout: 600_000 }, async () => {
  const scratch = scratchHome();
  const year = schoolYear();
  const learner = year.names[1];
  try {
    writePageStorage(scratch.env, year.storage);
    writeRecords(scratch.records, year.names);
    const script = '/test/host/item-crash.js,/test/host/year-run.js';
    const first = await runProgram({ env: scratch.env, start: '/index.html?fly', script, timeoutMs: 280_000 });
    const said = (key) => first.messages.find((m) => m?.[key]) ?? {};
    assert.equal(first.code, 0, howItWent(first));
    assert.deepEqual(said('before').before?.log, year.log, 'the program reads the stored log');
    const { saved, listed, newest } = said('saved');
    assert.ok(saved?.ok, howItWent(first));
    assert.equal(listed, 2000);
    assert.equal(path.join(scratch.records, newest), saved.ok);
    assert.equal(countFiles(scratch.records), RECORDS + 1);

    const second = await runProgram({ env: scratch.env, script, timeoutMs: 120_000 });
    const { log, fly } = second.messages.find((m) => m?.stored)?.stored ?? {};
    assert.equal(second.code, 0, howItWent(second));
    assert.equal(log?.length, LOG_CAP, howItWent(second));
    assert.deepEqual([log[0].who, log[0].fail], [learner, '공중에서 시동이 꺼짐']);
    assert.deepEqual(log.slice(1), year.log.slice(0, -1), JSON.stringify(log.slice(0, 3)));
    assert.ok(fly[learner] > year.fly[learner], `${fly[learner]} after ${year.fly[learner]}`);
    assert.deepEqual(Object.keys(fly), Object.keys(year.fly));
    assert.deepEqual(Object.entries(fly).filter(([name]) => name !== learner), Object.entries(year.fly).filter(([name]) => name !== learner));
  } finally {
    scratch.remove();
  }
});
