#!/bin/sh
# Starts the Quorix Desk client, preparing a newcomer's first start on the
# embedded engine: the demo database QuorixDemo in the user's data folder and
# a settings file that signs in to it with the user's own account, in the
# user's language. A database or settings file that exists is never touched.
#
#   QUORIX_PROGRAM_DIR  the folder of quorix, quorixdb and the scripts
#                       (default /opt/quorix-desk)
#   QUORIX_LANGUAGE     the language of a new settings file: ru, en, de, fr,
#                       es, pt or it (default: from the locale, else en)
#
# Every argument is passed on to the client.
set -eu

dir=${QUORIX_PROGRAM_DIR:-/opt/quorix-desk}

fail() {
  echo "quorix: $*" >&2
  exit 1
}

for program in quorix quorixdb; do
  [ -x "$dir/$program" ] || fail "$dir/$program is missing or not executable (QUORIX_PROGRAM_DIR names the program folder)"
done

# The language of a new settings file: one the client has a language file
# for, taken from the first locale variable that is set; English otherwise.
language() {
  case $1 in
    ru* | de* | fr* | es* | pt* | it*) printf '%.2s' "$1" ;;
    *) printf en ;;
  esac
}
if [ -n "${QUORIX_LANGUAGE:-}" ]; then
  case $QUORIX_LANGUAGE in
    ru | en | de | fr | es | pt | it) lang=$QUORIX_LANGUAGE ;;
    *) fail "QUORIX_LANGUAGE is '$QUORIX_LANGUAGE'; it must be one of ru, en, de, fr, es, pt, it" ;;
  esac
else
  locale=${LANGUAGE:-${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}}
  lang=$(language "$locale")
fi

[ -n "${HOME:-}" ] || [ -n "${XDG_DATA_HOME:-}" ] || fail "HOME is not set"

# The embedded engine keeps database X as X.sqlite in this folder.
data="${XDG_DATA_HOME:-$HOME/.local/share}/QuorixDesk"
create_demo() {
  [ ! -f "$data/QuorixDemo.sqlite" ] || return 0
  echo "Creating the demo database QuorixDemo in $data"
  if ! "$dir/quorixdb" --script "$dir/embedded/CreateQuorixDemo.sql"; then
    # No half-made database is left behind: the next start tries again.
    "$dir/quorixdb" --query "DROP DATABASE IF EXISTS QuorixDemo" || true
    return 1
  fi
}
# Two first starts at once (a double click in the menu) take turns: the
# second finds the database the first made, rather than failing on it and
# dropping it.
# The data folder and everything in it are the user's alone, from the start.
(umask 077 && mkdir -p "$data") || fail "the data folder $data could not be made"
if command -v flock >/dev/null 2>&1; then
  (
    umask 077
    exec 9>"$data/.first-start.lock"
    flock 9
    create_demo
  ) || fail "the demo database could not be created"
else
  create_demo || fail "the demo database could not be created"
fi

# The settings file as the installer writes it: the embedded engine, the demo
# database, the user's own account. Written whole under another name first,
# so that an interrupted start leaves no half of it.
[ -n "${APPDATA:-}" ] || [ -n "${XDG_CONFIG_HOME:-}" ] || [ -n "${HOME:-}" ] || fail "HOME is not set"
settings="${APPDATA:-${XDG_CONFIG_HOME:-$HOME/.config}}/QuorixDesk/quorix.ini"
if [ ! -f "$settings" ]; then
  part="$settings.new.$$"
  if ! mkdir -p "$(dirname "$settings")" ||
    ! printf '%s\r\n' '[LOGIN]' 'Server=(embedded)' 'Database=QuorixDemo' 'User=' 'Password=' \
      'WindowsAuth=1' '[LANGUAGE]' "code=$lang" >"$part" ||
    ! mv -f "$part" "$settings"; then
    rm -f "$part"
    fail "the settings file $settings could not be written"
  fi
fi

exec "$dir/quorix" "$@"
