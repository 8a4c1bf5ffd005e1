#!/usr/bin/env bash
# Runs a test program on an X display of two screens of its own, the program on the second one:
# the display the other window tests share has one.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/servicios.sh"

temporal=$(mktemp -d /tmp/arvelo-pantallas.XXXXXX)
trap 'detener_servicios; rm -rf "$temporal"' EXIT
iniciar_xvfb "$temporal" -screen 1 1024x768x24
export DISPLAY="$DISPLAY.1"

"$@"
