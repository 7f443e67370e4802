#!/usr/bin/env python3
"""Writes the package's Debian changelog from the releases in the AppStream data, so
the software centre and /usr/share/doc tell the same history.

    changelog.py METAINFO PACKAGE VERSION MAINTAINER   (exit 1 when the newest
    release is not VERSION: a software centre would offer the learner an older one)"""
import datetime
import email.utils
import sys
import textwrap
import xml.etree.ElementTree as ET


def release_notes(release, version):
    """The release's own description as items, or one item naming it."""
    description = release.find('description')
    items = [] if description is None else [' '.join(''.join(el.itertext()).split())
                                             for el in description.iter() if el.tag in ('p', 'li')]
    return [item for item in items if item] or [f'{version} 출시.']


def entry(package, release, maintainer):
    version = release.get('version')
    day = datetime.datetime.strptime(release.get('date'), '%Y-%m-%d').replace(tzinfo=datetime.timezone.utc)
    lines = [f'{package} ({version}) stable; urgency=medium', '']
    for note in release_notes(release, version):
        lines += textwrap.wrap(note, 76, initial_indent='  * ', subsequent_indent='    ')
    lines += ['', f' -- {maintainer}  {email.utils.format_datetime(day)}', '']
    return '\n'.join(lines)


def main():
    metainfo, package, version, maintainer = sys.argv[1:5]
    releases = ET.parse(metainfo).getroot().findall('releases/release')
    newest = releases[0].get('version') if releases else None
    if newest != version:
        print(f'{metainfo}: the newest release is {newest}, the program is {version}', file=sys.stderr)
        return 1
    sys.stdout.write('\n'.join(entry(package, release, maintainer) for release in releases))
    return 0


if __name__ == '__main__':
    sys.exit(main())
