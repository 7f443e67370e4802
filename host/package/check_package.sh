#!/usr/bin/env bash
# Meets the package as a user's machine would: its files carry the modes an install
# keeps and the sums dpkg verifies them by; its copyright and changelog are there,
# and the changelog and the AppStream data name its version as the newest; its
# desktop entry and AppStream data validate, apt can resolve its dependencies, the
# fonts it depends on draw every character the page shows, and the program unpacked
# from it starts from its installed layout and shows its window, of the class its
# desktop entry names.
#   check_package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
program_pid=
# Whether a process of the program's group still runs: its web engine's helpers
# write into its folder a while after it has gone, and it waits as a zombie.
group_running() { ps -o stat= -p "$(pgrep -d, -g "$program_pid")" 2>/dev/null | grep -qv '^Z'; }
# Ends the program (started in a process group of its own) as the desktop does, and
# then whatever of it is left after a minute, so that nothing writes into the folder
# as it is removed or outlives the check.
stop_program() {
  kill "$program_pid" 2>/dev/null || true
  for _ in $(seq 1 300); do group_running || return 0; sleep 0.2; done
  kill -KILL -- "-$program_pid" 2>/dev/null || true
}
cleanup() {
  [ -z "$program_pid" ] || stop_program
  rm -rf "$work"
}
trap cleanup EXIT

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
version=$(dpkg-deb -f "$deb" Version)
desktop=$work/root/usr/share/applications/kr.harben.drone.desktop
metainfo=$work/root/usr/share/metainfo/kr.harben.drone.metainfo.xml
doc=$work/root/usr/share/doc/skyrill

# dpkg installs each file and each folder it makes with the mode and owner it
# carries: everything root's, readable by all and writable by none else.
odd=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" ||
  ($1 != "drwxr-xr-x" && $1 != "-rw-r--r--" && !($1 == "-rwxr-xr-x" && $6 == "./usr/bin/drone-trainer"))')
if [ -n "$odd" ]; then
  echo "package: entries of another mode or owner:" >&2
  echo "$odd" >&2
  exit 1
fi
(cd "$work/root" && md5sum --quiet --check "$work/control/md5sums")
if ! diff <(cd "$work/root" && find usr -type f | sort) <(cut -d' ' -f3- "$work/control/md5sums" | sort) >&2; then
  echo "package: its md5sums do not list exactly its files" >&2
  exit 1
fi

if [ ! -s "$doc/copyright" ]; then
  echo "package: no copyright file in ${doc#"$work/root"}" >&2
  exit 1
fi
zcat "$doc/changelog.gz" > "$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
release=$(python3 -c 'import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.argv[1]).find("releases/release").get("version"))' "$metainfo")
if [ "$changelog_version" != "$version" ] || [ "$release" != "$version" ]; then
  echo "package: version $version, its changelog's newest $changelog_version, its AppStream data's newest release $release" >&2
  exit 1
fi

desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
grep -q '^Icon=kr.harben.drone$' "$desktop"
for size in 32x32 128x128 256x256 512x512; do
  test -s "$work/root/usr/share/icons/hicolor/$size/apps/kr.harben.drone.png"
done
apt-get install --simulate -qq "$deb" >/dev/null

# Every machine has DejaVu (fontconfig's own dependency), which has no Hangul and no
# emoji; the web engine draws a box for each character no font has. Each font package
# the program depends on, beside the first installed choice of every other one, must
# leave no such box. Choices not installed here are not checked.
installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]; }
font_files() { dpkg -L "$@" | grep -E '\.(ttf|otf|ttc)$'; }
mapfile -t font_needs < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep 'fonts-' | sed 's/([^)]*)//g; s/[[:space:]]//g')
chosen=()
for need in "${font_needs[@]}"; do
  first=
  for choice in ${need//|/ }; do installed "$choice" && { first=$choice; break; }; done
  if [ -z "$first" ]; then echo "package: none of the fonts $need is installed here to check" >&2; exit 1; fi
  chosen+=("$first")
done
check_fonts() {
  if ! python3 "$here/page_glyphs.py" "$here/../../web" $(font_files fonts-dejavu-core "$@"); then
    echo "package: with DejaVu and ${*:-no other font}" >&2
    exit 1
  fi
}
check_fonts "${chosen[@]}"
for i in "${!font_needs[@]}"; do
  for choice in ${font_needs[$i]//|/ }; do
    [ "$choice" != "${chosen[$i]}" ] && installed "$choice" || continue
    fonts=("${chosen[@]}")
    fonts[$i]=$choice
    check_fonts "${fonts[@]}"
  done
done

# The records-folder button and a clicked web address are handed to xdg-open; without
# it the learner is only told where the records are.
opener=$(dpkg -S "$(command -v xdg-open)" | cut -d: -f1)
if ! dpkg-deb -f "$deb" Recommends | tr ',|' '\n\n' | sed 's/([^)]*)//g; s/[[:space:]]//g' | grep -qx "$opener"; then
  echo "package: it does not recommend $opener, which carries xdg-open" >&2
  exit 1
fi

# Started as its desktop entry starts it, with the user's folders in the scratch
# folder; the check waits for its window by title. A dock that goes by the window's
# class finds the desktop entry, and its icon, by StartupWMClass.
title='드론 실기 연습 시뮬레이터'
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_DATA_DIRS=$work/root/usr/share:/usr/share PATH=$work/root/usr/bin:$PATH \
  setsid drone-trainer >"$work/program.log" 2>&1 &
program_pid=$!
for _ in $(seq 1 120); do
  if window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) && [ -n "$window" ]; then
    echo "package: the program from the package shows its window ($(xwininfo -id "$window" | sed -n 's/.*Width: //p')px wide)"
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')
    entry_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
    if [ "$class" != "$entry_class" ]; then
      echo "package: the window's class is \"$class\", the desktop entry's StartupWMClass \"$entry_class\"" >&2
      exit 1
    fi
    exit 0
  fi
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "package: the program ended before showing its window:" >&2
    cat "$work/program.log" >&2
    exit 1
  fi
  sleep 1
done
echo "package: no window within two minutes" >&2
cat "$work/program.log" >&2
exit 1
