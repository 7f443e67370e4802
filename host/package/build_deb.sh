#!/usr/bin/env bash
# Builds the Debian package of the desktop program:
#   build_deb.sh PROGRAM ICON_DIR OUT_DIR   → OUT_DIR/skyrill_<version>_<arch>.deb
# Its dependencies are what the program's libraries need, as dpkg-shlibdeps finds them.
set -euo pipefail
# The package's modes come from here, not from the builder's umask: dpkg-deb refuses
# a control folder others cannot read, and folders it makes under /usr keep theirs.
umask 022
program=$1 icons=$2
out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/.*kVersion\[\] = "\(.*\)";/\1/p' "$here/../src/app_config.h")
arch=$(dpkg --print-architecture)
id=kr.harben.drone
maintainer=$(sed -n 's/^Maintainer: //p' "$here/control.in")

root=$out/root
rm -rf "$root"
install -D -m 0755 -s "$program" "$root/usr/bin/drone-trainer"
install -D -m 0644 "$here/$id.desktop" "$root/usr/share/applications/$id.desktop"
install -D -m 0644 "$here/$id.metainfo.xml" "$root/usr/share/metainfo/$id.metainfo.xml"
for pair in 32x32:32x32 128x128:128x128 128x128@2x:256x256 icon:512x512; do
  install -D -m 0644 "$icons/icons/${pair%%:*}.png" "$root/usr/share/icons/hicolor/${pair##*:}/apps/$id.png"
done

doc=$root/usr/share/doc/skyrill
install -D -m 0644 "$here/copyright" "$doc/copyright"
python3 "$here/changelog.py" "$here/$id.metainfo.xml" skyrill "$version" "$maintainer" > "$doc/changelog"
gzip -9n "$doc/changelog"

# dpkg-shlibdeps reads the package's name from a debian/control beside it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debian"
printf 'Source: skyrill\n\nPackage: skyrill\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "$root/usr/bin/drone-trainer" | sed -n 's/^shlibs:Depends=//p')

mkdir -p "$root/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@DEPENDS@/$depends/" -e "s/@SIZE@/$size/" \
  "$here/control.in" > "$root/DEBIAN/control"
# What dpkg --verify and debsums check the installed files against.
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/skyrill_${version}_${arch}.deb" >/dev/null
echo "$out/skyrill_${version}_${arch}.deb"
