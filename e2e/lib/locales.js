// Locales a learner's machine may have that the test machine lacks, compiled from
// Debian's locale sources (the `locales` package) into a private folder, so that a
// program started with LOCPATH set to it runs under them without root.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// A folder holding the UTF-8 locales `names` (such as "de_DE"); remove it when done.
export function privateLocales(names) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'drone-locales-'));
  for (const name of names) {
    execFileSync('localedef', ['-i', name, '-f', 'UTF-8', path.join(folder, `${name}.UTF-8`)], { stdio: 'pipe' });
  }
  return folder;
}
