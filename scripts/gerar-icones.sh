#!/usr/bin/env bash
# Renders the application icon from its SVG source into the PNG sizes the window uses and the
# Windows icon group (16, 24, 32, 48 and 256 pixels).
set -euo pipefail
cd "$(dirname "$0")/../app/icones"
source ../../scripts/dependencias.sh
instalar_pacotes librsvg2-bin imagemagick
for s in 16 24 32 48 256; do
  rsvg-convert -w "$s" -h "$s" ordivax.svg -o "ordivax-$s.png"
done
/usr/bin/convert ordivax-16.png ordivax-24.png ordivax-32.png ordivax-48.png ordivax-256.png ordivax.ico
