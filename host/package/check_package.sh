#!/usr/bin/env bash
# Meets the package as a user's machine would: its desktop entry and AppStream data
# validate, apt can resolve its dependencies, the fonts it depends on draw every
# character the page shows, and the program unpacked from it starts from its
# installed layout and shows its window.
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
desktop-file-validate "$work/root/usr/share/applications/kr.harben.drone.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/kr.harben.drone.metainfo.xml"
grep -q '^Icon=kr.harben.drone$' "$work/root/usr/share/applications/kr.harben.drone.desktop"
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
# folder; the check waits for its window by title.
title='드론 실기 연습 시뮬레이터'
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_DATA_DIRS=$work/root/usr/share:/usr/share PATH=$work/root/usr/bin:$PATH \
  setsid drone-trainer >"$work/program.log" 2>&1 &
program_pid=$!
for _ in $(seq 1 120); do
  if window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) && [ -n "$window" ]; then
    echo "package: the program from the package shows its window ($(xwininfo -id "$window" | sed -n 's/.*Width: //p')px wide)"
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
