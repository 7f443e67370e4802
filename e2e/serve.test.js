// The local page server that `make serve` and these tests use: it must keep
// serving the learner's open page whatever else reaches it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer, serveOnFreePort } from '../tools/serve.mjs';

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-'));
fs.writeFileSync(path.join(root, 'index.html'), '<p>트레이너</p>');
after(() => fs.rmSync(root, { recursive: true, force: true }));

const status = async (server, rawPath) => (await fetch(`http://127.0.0.1:${server.address().port}${rawPath}`)).status;

test('a request that is no path is refused, and the page is still served after it', async () => {
  const server = await startServer(root);
  try {
    for (const [rawPath, want] of [['/%E0%A4%A', 400], ['/%', 400], ['/index.html', 200], ['/../etc/passwd', 404]]) {
      assert.equal(await status(server, rawPath), want, rawPath);
    }
  } finally {
    server.close();
  }
});

test('a port held by another program gives way to a free one', async () => {
  const holder = await startServer(root);
  const held = holder.address().port;
  const server = await serveOnFreePort(root, held);
  try {
    assert.notEqual(server.address().port, held);
    assert.equal(await status(server, '/index.html'), 200);
  } finally {
    server.close();
    holder.close();
  }
});
