// The CSV exports of the real trainer page, as the desktop program saves them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { runProgram, scratchHome } from './program.js';

test('the log and book exports land as files named by the page', async () => {
  const scratch = scratchHome();
  try {
    const out = path.join(scratch.home, 'out');
    fs.mkdirSync(out);
    const utcDay = () => new Date().toISOString().slice(0, 10);
    const before = utcDay();
    const run = await runProgram({ env: { ...scratch.env, DRONE_TEST_DOWNLOADS: out, TZ: 'Asia/Seoul' }, script: '/test/host/exports.js' });
    assert.equal(run.code, 0, run.stderr);
    // The file names carry the UTC date, whatever the computer's zone.
    const day = [before, utcDay()].find((d) => fs.existsSync(path.join(out, `드론-모의비행-기록부-${d}.csv`)));
    assert.deepEqual(fs.readdirSync(out).sort(), [`드론-모의비행-기록부-${day}.csv`, `드론-모의비행-채점기록-${day}.csv`]);
    const log = fs.readFileSync(path.join(out, `드론-모의비행-채점기록-${day}.csv`), 'utf8');
    assert.match(log, /^\uFEFF"날짜",.*\r\n"2026\. 3\. 7\. 오후 2:05:09","김하늘","항목 연습","42","합격 수준","","이륙 비행 S",""$/);
    const book = fs.readFileSync(path.join(out, `드론-모의비행-기록부-${day}.csv`), 'utf8');
    assert.match(book, /\r\n"김하늘","1시간 0분","60","5%","1","1","2026\. 3\. 7\. 오후 2:05:09"\r\n/);
  } finally {
    scratch.remove();
  }
});
