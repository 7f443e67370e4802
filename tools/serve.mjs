// Static server for the built page on 127.0.0.1. Used by `make serve` and by the
// end-to-end tests; it answers like the desktop program does: the query is ignored
// and the module is served as application/wasm so it compiles while streaming.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.gz': 'application/gzip',
};

// The request's path, or null for one that is no path: a stray or hostile request
// must not end the server under a learner's open page.
function pathOf(url) {
  try {
    return decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch {
    return null;
  }
}

// mounts: { '/': dir, '/test/': otherDir } — the longest matching prefix wins.
export function startServer(mounts, port = 0) {
  const table = Object.entries(typeof mounts === 'string' ? { '/': mounts } : mounts)
    .map(([prefix, dir]) => [prefix, path.resolve(dir)])
    .sort((a, b) => b[0].length - a[0].length);
  const server = http.createServer(async (req, res) => {
    const urlPath = pathOf(req.url);
    if (urlPath === null) {
      res.writeHead(400).end();
      return;
    }
    const mount = table.find(([prefix]) => urlPath.startsWith(prefix));
    const rel = urlPath.slice(mount[0].length) || 'index.html';
    const file = path.resolve(mount[1], rel);
    if (!file.startsWith(mount[1] + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await fs.readFile(file);
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

// The asked port, or any free one when another program holds it: the page must
// open whatever else runs on the machine.
export async function serveOnFreePort(root, port) {
  try {
    return await startServer(root, port);
  } catch (e) {
    if (e.code !== 'EADDRINUSE') throw e;
    return startServer(root, 0);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] ?? 'build/web';
  const port = Number(process.env.PORT ?? 8080);
  const server = await serveOnFreePort(root, port);
  if (server.address().port !== port) console.log(`포트 ${port}번은 다른 프로그램이 쓰고 있어서 빈 포트로 열었어요`);
  console.log(`트레이너 페이지: http://127.0.0.1:${server.address().port}/index.html`);
}
