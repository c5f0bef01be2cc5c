# Shared by scripts/run, scripts/test and scripts/bench. Source it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools
  libsqlite3-dev sqlite3
  libjpeg62-turbo-dev
  firebird-dev libfbclient2 firebird3.0-server firebird3.0-utils
  locales
)

# Locales that the tests run under (the C library's messages in Ukrainian come with locales).
LOCALES=(uk_UA en_US)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs what is missing; nothing is fetched when everything is there.
ensure_packages() {
  install_missing
  ensure_locales
}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  as_root apt-get update -qq
  # The Firebird server package asks for a SYSDBA password; take its default.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

ensure_locales() {
  local l
  for l in "${LOCALES[@]}"; do
    locale -a 2>/dev/null | grep -qx "$l.utf8" && continue
    echo "generating locale: $l.UTF-8"
    as_root localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8"
  done
}

build() {
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD" -j"$(nproc)" "$@"
}
