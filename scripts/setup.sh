#!/usr/bin/env bash
# Sets up Quorix Desk on Debian 12 and then runs it or its tests.
#
#   scripts/setup.sh run    install dependencies, build, prepare the embedded
#                           demo database when it is missing, start the client
#   scripts/setup.sh test   install dependencies, build, run all tests; then
#                           build again in build-asan/ with AddressSanitizer,
#                           LeakSanitizer and UndefinedBehaviorSanitizer and
#                           run all tests there too; fails if either run fails
#
# Safe to run again: installed packages are not installed twice, the build is
# incremental and an existing demo database is kept. Runs as root, or as a
# normal user who may use sudo (only apt-get runs with sudo).
set -euo pipefail

mode=${1:-}
case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libsqlite3-dev libsodium-dev qtkeychain-qt6-dev libzip-dev libxlsxwriter-dev
  g++-mingw-w64-x86-64 locales desktop-file-utils
  unixodbc-dev tdsodbc libsqliteodbc
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-liberation2
  pandoc
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}. Run this as root, or install sudo." >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# Where the time goes, in the log of a CI run.
step() { echo "== [$(date +%T), ${SECONDS} s] $*"; }

step "build in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel

if [ "$mode" = test ]; then
  status=0
  step "tests"
  (cd "$build" && ctest --output-on-failure --parallel "$(nproc)") || status=1

  # The same suite under the sanitizers: a memory fault, a leak or undefined
  # behaviour stops the test with its stack. Benchmarks are left out; Debug
  # compiles faster than an optimised build and keeps the stacks exact.
  asan="$root/build-asan"
  step "sanitizer build in $asan"
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIX_SANITIZERS=ON -DQUORIX_BENCHMARKS=OFF
  cmake --build "$asan" --parallel
  step "tests under the sanitizers"
  (cd "$asan" && ctest --output-on-failure --parallel "$(nproc)") || status=1
  step "done"
  exit "$status"
fi

# The demo database lives in the embedded engine's data folder of this user.
data="${XDG_DATA_HOME:-$HOME/.local/share}/QuorixDesk"
if [ ! -f "$data/QuorixDemo.sqlite" ]; then
  echo "Creating the demo database QuorixDemo in $data"
  if ! "$build/bin/quorixdb" --script "$root/sql/embedded/CreateQuorixDemo.sql"; then
    # Leave no half-made database behind: the next run tries again.
    "$build/bin/quorixdb" --query "DROP DATABASE IF EXISTS QuorixDemo" || true
    exit 1
  fi
fi
# A newcomer's first start: the settings file the installer would write, so
# that the sign-in opens ready for the demo database with this account.
settings="${APPDATA:-${XDG_CONFIG_HOME:-$HOME/.config}}/QuorixDesk/quorix.ini"
if [ ! -f "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  printf '%s\r\n' '[LOGIN]' 'Server=(embedded)' 'Database=QuorixDemo' 'User=' 'Password=' \
    'WindowsAuth=1' '[LANGUAGE]' 'code=ru' > "$settings"
fi
exec "$build/bin/quorix"
