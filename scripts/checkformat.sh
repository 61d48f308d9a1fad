#!/usr/bin/env bash
# Checks that every C++ source kept in git (*.cpp and *.h, as the working
# tree holds them) is formatted as .clang-format says, with clang-format 14
# (Debian 12's package clang-format), the version that file is written for.
#
#   scripts/checkformat.sh            every tracked *.cpp and *.h
#   scripts/checkformat.sh FILE...    these files only
#
# Exits 0 when all are formatted; otherwise lists the files that are not,
# with the command that formats them, and exits 1. scripts/setup.sh test
# runs it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# clang-format 14: another version lays some code out otherwise.
format=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null; then
    format=$candidate
    break
  fi
done
if [ -z "$format" ]; then
  echo "checkformat: clang-format is not installed (Debian package clang-format; scripts/setup.sh installs it)" >&2
  exit 2
fi
version=$("$format" --version | sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "checkformat: $format is version ${version:-unknown}; .clang-format is written for clang-format 14" >&2
  exit 2
fi

files=()
if [ $# -gt 0 ]; then
  files=("$@")
else
  if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "checkformat: $root is not a git working tree; name the files to check" >&2
    exit 2
  fi
  # Tracked files that the working tree still has (a file deleted but not
  # yet committed is left out).
  while IFS= read -r -d '' f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git ls-files -z -- '*.cpp' '*.h')
fi

unformatted=()
failed=0
for f in "${files[@]}"; do
  if ! out=$("$format" --dry-run --Werror "$f" 2>&1); then
    case $out in
      *-Wclang-format-violations*) unformatted+=("$f") ;;
      *) echo "checkformat: $format failed on $f: $out" >&2; failed=1 ;;
    esac
  fi
done
[ "$failed" = 0 ] || exit 2

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (${#unformatted[@]} of ${#files[@]} files):" >&2
  for f in "${unformatted[@]}"; do
    echo "  $f" >&2
  done
  echo "Format each with: $format -i FILE   (all at once: $format -i ${unformatted[*]})" >&2
  exit 1
fi
echo "All ${#files[@]} C++ sources are formatted."
