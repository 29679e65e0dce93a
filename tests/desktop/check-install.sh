#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks it: the desktop entry and the MIME types pass
# their validators, the MIME database built from them maps the game's file names, and the
# program, its plug-ins, pictures and icons are where the program and the desktop look for them.
# Usage: check-install.sh <build folder>
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr
share=$prefix/share

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"

desktop-file-validate "$share/applications/kaleidra.desktop"
grep -qx 'Exec=kaleidra %f' "$share/applications/kaleidra.desktop"
grep -qx 'MimeType=application/x-kaleidra-progress;' "$share/applications/kaleidra.desktop"
# Named and described in English, with the Japanese forms beside.
for key in Name GenericName Comment; do
  grep -qx "$key=[ -~]*" "$share/applications/kaleidra.desktop"
  grep -q "^$key\[ja\]=." "$share/applications/kaleidra.desktop"
done
xmllint --noout "$share/mime/packages/kaleidra.xml"
update-mime-database "$share/mime"
grep -qx '50:application/x-kaleidra-progress:\*\.djs' "$share/mime/globs2"
grep -qx '50:application/x-kaleidra-cipher:\*\.kld' "$share/mime/globs2"

# bin/kaleidra is a link: the program resolves it to find its plug-ins and pictures.
[ "$(readlink -f "$prefix/bin/kaleidra")" = "$prefix/lib/kaleidra/kaleidra" ]
[ -x "$prefix/lib/kaleidra/kaleidra" ]
missing=0
for file in lib/kaleidra/dibreader.spi lib/kaleidra/imgreader.spi \
  share/kaleidra/pictures/lake.png share/kaleidra/pictures/marble.png share/kaleidra/pictures/mosaic.png \
  share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/kaleidra.png; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file" >&2
    missing=1
  fi
done
exit $missing
