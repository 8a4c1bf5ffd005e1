#!/usr/bin/env bash
# Runs a test program on an X display of its own with openbox managing it: the display the other
# window tests share must keep having no window manager.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/servicios.sh"

temporal=$(mktemp -d /tmp/arvelo-openbox.XXXXXX)
trap 'detener_servicios; rm -rf "$temporal"' EXIT
iniciar_xvfb "$temporal"

openbox --sm-disable >"$temporal/openbox.log" 2>&1 &
pids_servicios+=($!)
# Windows mapped before the manager has taken the screen would stay unframed.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
  || { echo "openbox no arrancó" >&2; cat "$temporal/openbox.log" >&2; exit 1; }

"$@"
