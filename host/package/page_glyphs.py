#!/usr/bin/env python3
"""Tells which characters the trainer page shows that none of the given font files has.

    page_glyphs.py WEB_DIR FONT_FILE...   (exit 1, listing them, when any is missing)

What the page shows is every character beyond ASCII in its files, and every Hangul
syllable and the letters typed on the way to one: a learner's name can hold any."""
import pathlib
import subprocess
import sys

# Typed names: the compatibility letters an input method shows while composing,
# and the syllables it composes.
TYPED = [(0x3131, 0x3163), (0xAC00, 0xD7A3)]


def page_characters(web):
    chars = set()
    for path in pathlib.Path(web).rglob('*'):
        if path.suffix in ('.html', '.js', '.json', '.css') and 'test' not in path.parts:
            chars |= {ord(c) for c in path.read_text(encoding='utf-8') if ord(c) > 0x7e}
    for first, last in TYPED:
        chars |= set(range(first, last + 1))
    return chars


def covered(font_files):
    """The code points the fonts map, from fontconfig's own reading of them."""
    points = set()
    for font in font_files:
        out = subprocess.run(['fc-query', '--format', '%{charset}\n', font],
                             check=True, capture_output=True, text=True).stdout
        for span in out.split():
            first, _, last = span.partition('-')
            points |= set(range(int(first, 16), int(last or first, 16) + 1))
    return points


def main():
    web, fonts = sys.argv[1], sys.argv[2:]
    missing = sorted(page_characters(web) - covered(fonts))
    if missing:
        shown = ' '.join(f'{chr(c)}(U+{c:04X})' for c in missing[:40])
        print(f'{len(missing)} characters the page shows have no glyph: {shown}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
