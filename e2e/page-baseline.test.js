// The built page on the oldest browsers it supports, which the Chromium of the other
// tests cannot stand in for: Safari 15 (iPhones and iPads on iOS 15), Chrome and
// Edge 90, Samsung Internet 15 (Chromium 90) and Firefox 90. The page needs WebGL 2
// and a WebAssembly module with bulk memory, which Safari has only from 15, and ES
// modules with top-level await, which all of these have. A script with newer syntax
// does not load at all there, so the page never starts; a newer built-in throws
// where it is called. Every script the page loads is parsed at that baseline, and
// what a parser does not see (a regular expression's look-behind, newer built-ins,
// CSS, the module's instructions) is looked for by name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
// Debian's acorn (node-acorn), which emscripten itself depends on.
import * as acorn from '/usr/share/nodejs/acorn/dist/acorn.mjs';
import * as walk from '/usr/share/nodejs/acorn-walk/dist/walk.mjs';

const WEB = new URL('../build/web/', import.meta.url).pathname;
const needed = ['main.js', 'simcore.js', 'simcore_bg.wasm', 'index.html'].filter((f) => !fs.existsSync(WEB + f));
if (needed.length) throw new Error(`build/web lacks ${needed.join(', ')}: run make web first`);

// ES2022 less what the baseline lacks of it (checked below): class static blocks
// (Safari 16.4, Chrome 94) and `#field in object` (Chrome 91).
const ECMA_VERSION = 2022;

// Built-ins the baseline lacks, and where each arrived. `A.b` is that member of that
// global, `.b()` a method of that name called on anything, `.b` any member of that
// name, and a bare name a global.
const NEWER_BUILT_INS = {
  'Object.hasOwn': 'Safari 15.4, Chrome 93',
  'Object.groupBy': 'Safari 17.4, Chrome 117',
  'Map.groupBy': 'Safari 17.4, Chrome 117',
  'Array.fromAsync': 'Safari 16.4, Chrome 121',
  'Promise.withResolvers': 'Safari 17.4, Chrome 119',
  'AbortSignal.timeout': 'Safari 16, Chrome 103',
  'AbortSignal.any': 'Safari 17.4, Chrome 116',
  'Intl.Segmenter': 'Firefox 125',
  '.at()': 'Safari 15.4, Chrome 92',
  '.findLast()': 'Safari 15.4, Chrome 97',
  '.findLastIndex()': 'Safari 15.4, Chrome 97',
  '.toSorted()': 'Safari 16, Chrome 110',
  '.toReversed()': 'Safari 16, Chrome 110',
  '.toSpliced()': 'Safari 16, Chrome 110',
  '.isWellFormed()': 'Safari 16.4, Chrome 111',
  '.toWellFormed()': 'Safari 16.4, Chrome 111',
  '.group()': 'no browser',
  '.groupToMap()': 'no browser',
  '.union()': 'Safari 17, Chrome 122',
  '.intersection()': 'Safari 17, Chrome 122',
  '.difference()': 'Safari 17, Chrome 122',
  '.roundRect()': 'Safari 16, Chrome 99',
  '.showModal()': 'Safari 15.4',
  '.showPicker()': 'Safari 16, Chrome 99',
  '.transferControlToOffscreen()': 'Safari 16.4',
  '.randomUUID': 'Safari 15.4, Chrome 92',
  '.borderBoxSize': 'Safari 15.4',
  '.contentBoxSize': 'Safari 15.4',
  '.devicePixelContentBoxSize': 'no Safari',
  '.userActivation': 'Safari 16.4',
  structuredClone: 'Safari 15.4, Chrome 98',
  requestIdleCallback: 'no Safari',
  OffscreenCanvas: 'Safari 16.4',
  CompressionStream: 'Safari 16.4',
};

// Uses that fall back on the baseline, by script and name.
const GUARDED = {
  'session.js .randomUUID': 'asked for only where the browser has it; else the start time names the session',
  'simcore.js .borderBoxSize': "the canvas's size comes from contentRect where it is missing",
};

// CSS the baseline lacks. A property it does not know is merely dropped, but an
// unknown selector or at-rule drops its whole rule or block.
const NEWER_CSS = [
  [/:has\(/, ':has()', 'Safari 15.4, Chrome 105'],
  [/:focus-visible/, ':focus-visible', 'Safari 15.4, Chrome 86'],
  [/\d(dv|sv|lv)(h|w|min|max)\b/, 'dynamic viewport units', 'Safari 15.4, Chrome 108'],
  [/@container|\bcontainer(-type|-name)?\s*:|\d(cq[whib]|cqmin|cqmax)\b/, 'container queries', 'Safari 16, Chrome 105'],
  [/&/, 'nesting', 'Safari 16.5, Chrome 112'],
  [/color-mix\(|light-dark\(/, 'colour functions', 'Safari 16.2 and 17.5, Chrome 111 and 123'],
  [/@layer|@property|@scope|@starting-style/, 'at-rules', 'Safari 15.4 to 17.5, Chrome 85 to 118'],
  [/(^|[\s;{])(translate|rotate|scale)\s*:/, 'individual transform properties', 'Chrome 104'],
  [/accent-color|overscroll-behavior|text-wrap|subgrid/, 'newer properties', 'Safari 15.4 to 17.4, Chrome 93 to 117'],
  [/overflow-wrap\s*:\s*anywhere/, 'overflow-wrap: anywhere', 'Safari 15.4'],
];
const GUARDED_CSS = {
  'overflow-wrap: anywhere': 'a table on a phone may scroll sideways in its card instead of breaking a long word',
};
// Markup the baseline ignores.
const NEWER_HTML = [
  [/<dialog\b/, '<dialog>', 'Safari 15.4'],
  [/<[^>]*\sinert[\s>=]/, 'inert', 'Safari 15.5, Chrome 102'],
  [/<[^>]*\spopover[\s>=]/, 'popover', 'Safari 17, Chrome 114'],
];

// The module's WebAssembly features beyond the first standard that every baseline
// browser runs (bulk memory, the newest of them, is in Safari from 15). SIMD
// (Safari 16.4), exceptions (Chrome 95) and reference types (Chrome 96) are not.
const WASM_FEATURES = ['mutable-globals', 'sign-ext', 'nontrapping-float-to-int', 'bulk-memory'];

const listed = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
  e.isDirectory() ? listed(path.join(dir, e.name)) : [path.join(dir, e.name)]);
const files = listed(WEB).map((f) => path.relative(WEB, f));
const html = fs.readFileSync(WEB + 'index.html', 'utf8');
const inline = (tag) => [...html.matchAll(new RegExp(`<${tag}(?![^>]*\\ssrc=)[^>]*>([\\s\\S]*?)</${tag}>`, 'g'))]
  .map((m) => m[1]);

// Every script the page loads: the modules (the page's and the module's loader) and
// any script written into the page itself.
const scripts = [
  ...files.filter((f) => f.endsWith('.js')).map((f) => ({ name: f, text: fs.readFileSync(WEB + f, 'utf8') })),
  ...inline('script').map((text, i) => ({ name: `index.html script ${i + 1}`, text })),
];
const styles = [
  ...files.filter((f) => f.endsWith('.css')).map((f) => ({ name: f, text: fs.readFileSync(WEB + f, 'utf8') })),
  ...inline('style').map((text, i) => ({ name: `index.html style ${i + 1}`, text })),
];

const parse = (text) => acorn.parse(text, { ecmaVersion: ECMA_VERSION, sourceType: 'module', locations: true });

// Each node of every script that `found(node, script)` names something in, as
// "script:line what".
function findInScripts(found) {
  const hits = [];
  for (const { name, text } of scripts) {
    walk.full(parse(text), (node) => {
      const what = found(node, name);
      if (what) hits.push(`${name}:${node.loc.start.line} ${what}`);
    });
  }
  return hits;
}

// Whether a regular expression's source holds a look-behind, `(?<=` or `(?<!`
// (a named group is `(?<name>`); escapes and character classes are skipped.
function hasLookBehind(source) {
  let inClass = false;
  for (let i = 0; i < source.length; i++) {
    const c = source[i];
    if (c === '\\') i++;
    else if (inClass) inClass = c !== ']';
    else if (c === '[') inClass = true;
    else if (source.startsWith('(?<=', i) || source.startsWith('(?<!', i)) return true;
  }
  return false;
}

// The pattern a `RegExp(...)` call is given as a literal.
function regExpSource(node) {
  if (!['CallExpression', 'NewExpression'].includes(node.type) || node.callee.name !== 'RegExp') return null;
  const arg = node.arguments[0];
  if (arg?.type === 'Literal' && typeof arg.value === 'string') return arg.value;
  if (arg?.type === 'TemplateLiteral' && arg.expressions.length === 0) return arg.quasis[0].value.cooked;
  return null;
}

// The table's names for what a node uses.
function builtInNames(node) {
  if (node.type === 'Identifier') return [node.name];
  const { callee } = node;
  if (node.type === 'CallExpression' && callee.type === 'MemberExpression' && !callee.computed) {
    return [`.${callee.property.name}()`];
  }
  if (node.type !== 'MemberExpression' || node.computed) return [];
  const member = node.property.name;
  return node.object.type === 'Identifier' ? [`.${member}`, `${node.object.name}.${member}`] : [`.${member}`];
}

test('the page loads scripts and styles that these checks read', () => {
  for (const want of ['main.js', 'simcore.js', 'panels/hud.js']) {
    assert.ok(scripts.some((s) => s.name === want), want);
  }
  assert.ok(styles.some((s) => s.name === 'drone.css'));
});

test('every script the page loads parses at the baseline', () => {
  const hits = [];
  for (const { name, text } of scripts) {
    try {
      parse(text);
    } catch (e) {
      hits.push(`${name}: ${e.message}`);
    }
  }
  assert.deepEqual(hits, []);
  assert.deepEqual(findInScripts((node) => {
    if (node.type === 'StaticBlock') return 'class static block';
    if (node.type === 'BinaryExpression' && node.left.type === 'PrivateIdentifier') return '#field in object';
    return null;
  }), []);
});

test('no regular expression of the page has a look-behind (Safari 16.4)', () => {
  assert.equal(hasLookBehind('(?<=a)b|(?<!c)d'), true);
  assert.equal(hasLookBehind('(?<name>a)\\(?<=[(?<=]'), false);
  assert.deepEqual(findInScripts((node) => {
    const source = node.regex?.pattern ?? regExpSource(node);
    return source != null && hasLookBehind(source) ? `look-behind in /${source}/` : null;
  }), []);
});

test('no script uses a built-in newer than the baseline unless it falls back', () => {
  assert.deepEqual(findInScripts((node, script) => {
    const name = builtInNames(node).find((n) => NEWER_BUILT_INS[n] && !GUARDED[`${script} ${n}`]);
    return name ? `${name} (${NEWER_BUILT_INS[name]})` : null;
  }), []);
});

test('the page and its styles use no CSS or markup newer than the baseline', () => {
  const hits = [];
  for (const { name, text } of styles) {
    const rules = text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/"[^"]*"|'[^']*'/g, '""');
    for (const [pattern, what, since] of NEWER_CSS) {
      if (pattern.test(rules) && !GUARDED_CSS[what]) hits.push(`${name}: ${what} (${since})`);
    }
  }
  for (const [pattern, what, since] of NEWER_HTML) {
    if (pattern.test(html)) hits.push(`index.html: ${what} (${since})`);
  }
  assert.deepEqual(hits, []);
});

test('the module uses no WebAssembly feature newer than the baseline', () => {
  const features = WASM_FEATURES.map((f) => `--enable-${f}`);
  try {
    execFileSync('wasm-opt', ['--mvp-features', ...features, WEB + 'simcore_bg.wasm', '-o', '/dev/null'],
      { stdio: 'pipe' });
  } catch (e) {
    assert.fail(`simcore_bg.wasm needs more than ${WASM_FEATURES.join(', ')}:\n${String(e.stderr).slice(0, 600)}`);
  }
});
