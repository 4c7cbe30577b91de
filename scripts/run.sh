#!/usr/bin/env bash
# Starts the program; without a display it starts one (Xvfb) so that `make run` works on a server too.
set -eu
exe="$1"; shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "No display found: starting the program under xvfb-run."
  exec xvfb-run -a "$exe" "$@"
fi
exec "$exe" "$@"
