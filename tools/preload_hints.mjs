// Writes the page with its preload hints: the line of web/index.html that holds
// the marker below becomes one hint per file the start needs, so that all of them
// are asked for with the page's first bytes, in parallel, instead of each when
// the one before it has arrived: the whole import graph of main.js (not one level
// of it per round trip), the simulation module's loader and its wasm, the build
// tag and the three tables under this build's tag (the addresses the page asks
// for once it has read that tag).
//   node tools/preload_hints.mjs <page folder> <build.json>   (the page on stdout)
import fs from 'node:fs';
import path from 'node:path';

const MARKER = '<!-- preload hints -->';
const TABLES = ['exam.json', 'course.json', 'drone.json'];

// Relative module addresses a script imports, statically or by import().
function importsOf(source) {
  const found = [];
  const pattern = /(?:\bfrom\s*|\bimport\s*\(?\s*)['"](\.{1,2}\/[^'"]+)['"]/g;
  for (const m of source.matchAll(pattern)) found.push(m[1]);
  return found;
}

// The page's modules reachable from main.js, in the order they are first met,
// as addresses relative to the page. Imports of files that are not in the page
// folder (the simulation module's loader, which the build adds) are left out.
function moduleGraph(pageDir, entry = 'main.js') {
  const seen = [];
  const visit = (rel) => {
    if (seen.includes(rel)) return;
    const file = path.join(pageDir, rel);
    if (!fs.existsSync(file)) return;
    seen.push(rel);
    for (const spec of importsOf(fs.readFileSync(file, 'utf8'))) {
      visit(path.posix.normalize(path.posix.join(path.posix.dirname(rel), spec)));
    }
  };
  visit(entry);
  return seen;
}

function preloadHints(pageDir, tag) {
  const fetchHint = (href, type) => `<link rel="preload" href="${href}" as="fetch" type="${type}" crossorigin>`;
  return [
    fetchHint('./simcore_bg.wasm', 'application/wasm'),
    '<link rel="modulepreload" href="./simcore.js">',
    fetchHint('./build.json', 'application/json'),
    ...TABLES.map((t) => fetchHint(`./${t}?v=${encodeURIComponent(tag)}`, 'application/json')),
    ...moduleGraph(pageDir).map((m) => `<link rel="modulepreload" href="./${m}">`),
  ];
}

const [pageDir, buildJson] = process.argv.slice(2);
const { v } = JSON.parse(fs.readFileSync(buildJson, 'utf8'));
const page = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
const lines = page.split('\n');
const at = lines.findIndex((l) => l.trim() === MARKER);
if (at < 0) throw new Error(`${pageDir}/index.html has no line ${MARKER}`);
lines.splice(at, 1, ...preloadHints(pageDir, v));
process.stdout.write(lines.join('\n'));
