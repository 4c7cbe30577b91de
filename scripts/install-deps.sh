#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only when something is missing.
set -euo pipefail
PKGS="cmake make g++ pkg-config ccache qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc
      libgl-dev libsqlite3-dev libxlsxwriter-dev libzint-dev libcurl4-openssl-dev tdsodbc unixodbc-dev
      poppler-utils python3 python3-openpyxl xauth xvfb qt6-translations-l10n sqlite3
      postgresql libqt6sql6-psql libpq-dev
      qt6-pdf-dev qt6-webengine-dev"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
# Node.js may come from elsewhere than Debian (its npm then conflicts with Debian's): only the
# commands matter.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing="$missing nodejs npm"
fi
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi
# Test peers from npm (object storage), kept inside the project folder.
if [ -f "$(dirname "$0")/../tests/peers/package.json" ] && [ ! -d "$(dirname "$0")/../tests/peers/node_modules" ]; then
  (cd "$(dirname "$0")/../tests/peers" && npm install --no-audit --no-fund --loglevel=error)
fi
exit 0
