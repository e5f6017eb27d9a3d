#!/usr/bin/env bash
# Installs every Debian package that Koravel's build, program and tests need.
# Idempotent: installs only what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build ccache lld pkg-config git
  # Qt 6: base with SQL drivers, widgets, print support, WebEngine, WebChannel, Pdf, tools
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev qt6-pdf-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
  # HTML parsing, spreadsheets
  libgumbo-dev libxlsxwriter-dev
  # printing: PDF pages overlaid with header and footer; the tests read PDFs back as text
  libqpdf-dev poppler-utils
  # Word and RTF documents: LibreOffice driven through Python-UNO
  python3-uno
  # databases: PostgreSQL server for tests, ODBC manager and the PostgreSQL ODBC driver
  postgresql postgresql-client unixodbc unixodbc-dev odbc-postgresql
  # headless runs
  xvfb xauth
  # the fuzz test of the exchange-file reader: clang-14 with libFuzzer and the sanitizers
  clang-14 libclang-rt-14-dev
)

# The office suite without a desktop, unless the user has the full Writer: the two packages
# conflict, and installing one would remove the other.
if dpkg-query -W -f='${Status}' libreoffice-writer 2>/dev/null | grep -q "install ok installed"; then
  packages+=(libreoffice-writer)
else
  packages+=(libreoffice-writer-nogui)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install (a second set-up, the system's own updates) may hold the package lock: apt
# waits for it up to this many seconds instead of failing at once.
lock_timeout=${KORAVEL_APT_LOCK_TIMEOUT:-600}
echo "If another package install is running, this waits up to ${lock_timeout} s for its lock" \
  "(/var/lib/dpkg/lock-frontend, /var/lib/apt/lists/lock)."
# apt-get update takes the package lists' lock without waiting for it, whatever the timeout: try
# again while another install holds it.
deadline=$(( $(date +%s) + lock_timeout ))
until out=$($SUDO apt-get -o DPkg::Lock::Timeout="$lock_timeout" update 2>&1); do
  if ! grep -q "Could not get lock" <<<"$out" || [ "$(date +%s)" -ge "$deadline" ]; then
    printf '%s\n' "$out" >&2
    exit 1
  fi
  echo "Waiting for another package install to release /var/lib/apt/lists/lock ..."
  sleep 5
done
printf '%s\n' "$out"
$SUDO apt-get -o DPkg::Lock::Timeout="$lock_timeout" install -y --no-install-recommends "${missing[@]}"
