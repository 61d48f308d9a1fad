#!/usr/bin/env bash
# Sets up Quorix Desk on Debian 12 and then runs it or its tests.
#
#   scripts/setup.sh run    install dependencies, build, start the client
#                           through the launcher of the Debian package, which
#                           prepares the embedded demo database and the
#                           settings file when they are missing
#   scripts/setup.sh test   install dependencies, check the formatting of
#                           the C++ sources (scripts/checkformat.sh), build
#                           with warnings as errors, the benchmarks and the
#                           user guides, make the Debian package in build/,
#                           run all tests; then build again in build-asan/
#                           with AddressSanitizer, LeakSanitizer and
#                           UndefinedBehaviorSanitizer and run all tests there
#                           too; fails if the check, a build or either run
#                           fails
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
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libxkbcommon-dev
  libsqlite3-dev libsodium-dev qtkeychain-qt6-dev libzip-dev libxlsxwriter-dev libical-dev
  libcurl4-openssl-dev python3-aiosmtpd python3-openpyxl python3-icalendar
  g++-mingw-w64-x86-64 locales desktop-file-utils
  unixodbc-dev tdsodbc libsqliteodbc
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-liberation2
  pandoc clang-format
  dpkg-dev file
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

# The test command builds what CI must: no compiler warning (QUORIX_WERROR),
# the benchmarks, and the user guides, which need pandoc. A developer's build
# warns only, and without pandoc makes no guides.
options=() benchmarks=()
status=0
if [ "$mode" = test ]; then
  options=(-DQUORIX_WERROR=ON -DQUORIX_REQUIRE_PANDOC=ON)
  benchmarks=(-DQUORIX_BENCHMARKS=ON)
  step "formatting"
  "$root/scripts/checkformat.sh" || status=1
fi

step "build in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" "${benchmarks[@]}"
cmake --build "$build" --parallel

if [ "$mode" = test ]; then
  # The Debian package, quorix-desk_<version>_<arch>.deb in build/ (cpack's
  # dpkg-shlibdeps needs dpkg-dev and file).
  step "package"
  (cd "$build" && cpack -G DEB) || status=1
  step "tests"
  (cd "$build" && ctest --output-on-failure --parallel "$(nproc)") || status=1

  # The same suite under the sanitizers: a memory fault, a leak or undefined
  # behaviour stops the test with its stack. Benchmarks are left out; Debug
  # compiles faster than an optimised build and keeps the stacks exact.
  asan="$root/build-asan"
  step "sanitizer build in $asan"
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIX_SANITIZERS=ON -DQUORIX_BENCHMARKS=OFF \
    "${options[@]}"
  cmake --build "$asan" --parallel
  step "tests under the sanitizers"
  (cd "$asan" && ctest --output-on-failure --parallel "$(nproc)") || status=1
  step "done"
  exit "$status"
fi

# A newcomer's first start, as the package's launcher makes it: the demo
# database when missing, and the settings file the installer would write, so
# that the sign-in opens ready for the demo database with this account, in
# Russian; then the client.
QUORIX_PROGRAM_DIR="$build/bin" QUORIX_LANGUAGE=ru exec "$root/packaging/quorix.sh"
