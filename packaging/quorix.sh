#!/bin/sh
# Starts the Quorix Desk client, preparing a newcomer's first start on the
# embedded engine: the register's database in the user's data folder and a
# settings file that signs in to it with the user's own account, in the
# user's language. quorixdb --first-start does that work (see its --help); a
# database or settings file that exists is never overwritten.
#
#   QUORIX_PROGRAM_DIR  the folder of quorix, quorixdb and the scripts
#                       (default /opt/quorix-desk)
#   QUORIX_LANGUAGE     the language of a new settings file: ru, en, de, fr,
#                       es, pt or it (default: from the locale, else en)
#   QUORIX_REGISTER     demo: the demo register QuorixDemo, with sample
#                       records and demo sign-ins; empty: the empty register
#                       QuorixRegister, with you as its administrator. Either
#                       is made when missing, and the settings file is made
#                       to open it. Unset: the demo at the first start, and
#                       later starts leave the settings file as it is.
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

case ${QUORIX_REGISTER:-} in
  '' | demo | empty) register=${QUORIX_REGISTER:-} ;;
  *) fail "QUORIX_REGISTER is '$QUORIX_REGISTER'; it must be demo or empty" ;;
esac

[ -n "${HOME:-}" ] || [ -n "${XDG_DATA_HOME:-}" ] || fail "HOME is not set"

"$dir/quorixdb" --first-start --language "$lang" ${register:+--register "$register"} ||
  fail "the register could not be prepared for the first start"

exec "$dir/quorix" "$@"
