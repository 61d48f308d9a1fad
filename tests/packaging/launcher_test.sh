#!/bin/sh
# The launcher's first start on the embedded engine, one case per call:
#
#   launcher_test.sh CASE LAUNCHER BIN_DIR
#
# Each case runs the launcher with a clean environment and a home of its own,
# against a program folder holding a copy of the real quorixdb (which takes
# the scripts beside itself), the script and a stub client that writes down
# its arguments.
set -eu
case_=$1 launcher=$2 bin=$3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/home"
prog="$work/program"
mkdir -p "$home" "$prog/embedded"
cp "$bin/quorixdb" "$prog/quorixdb"
ln -s "$bin/embedded/CreateQuorixDemo.sql" "$prog/embedded/CreateQuorixDemo.sql"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"$(dirname "$0")/called"\n' >"$prog/quorix"
chmod 755 "$prog/quorix"

# Runs the launcher with only HOME, PATH, the program folder and the given
# assignments in its environment.
launch() {
  env -i HOME="$home" PATH="$PATH" QUORIX_PROGRAM_DIR="$prog" "$@"
}
# Runs quorixdb on the data folder of the case's home.
query() {
  env -i HOME="$home" PATH="$PATH" "$bin/quorixdb" --data-dir "$data" --database "${2:-QuorixDemo}" --query "$1"
}
data="$home/.local/share/QuorixDesk"
settings="$home/.config/QuorixDesk/quorix.ini"
# The settings file a first start writes, in language $1.
expected_settings() {
  printf '%s\r\n' '[LOGIN]' 'Server=(embedded)' "Database=${2:-QuorixDemo}" 'User=' 'Password=' \
    'WindowsAuth=1' '[LANGUAGE]' "code=$1"
}
same_bytes() {  # file, expected content on standard input
  cat >"$work/expected"
  cmp -s "$1" "$work/expected"
}

case $case_ in
  first_and_second_start)
    # The first start creates the database and the settings file in the
    # folders XDG names and passes every argument on; the second keeps a
    # changed settings file and changed data.
    data="$home/xdg-data/QuorixDesk"
    settings="$home/xdg-config/QuorixDesk/quorix.ini"
    run() {
      launch XDG_DATA_HOME="$home/xdg-data" XDG_CONFIG_HOME="$home/xdg-config" LANG=de_DE.UTF-8 \
        sh "$launcher" --first 'two words' '' '$HOME'
    }
    run >/dev/null 2>"$work/stderr" || fail "first start failed: $(cat "$work/stderr")"
    [ -f "$data/QuorixDemo.sqlite" ] || fail "no database in $data"
    # The data folder and everything in it are the user's alone from the
    # start, with nothing to tighten afterwards.
    open=$(find "$data" -perm /077)
    [ -z "$open" ] || fail "open to others after the first start: $open"
    ! grep -q private "$work/stderr" || fail "the first start tightened rights: $(cat "$work/stderr")"
    [ "$(query "SELECT COUNT(*) AS n FROM licenses" | tail -n 1)" -gt 0 ] || fail "no licences in the new database"
    expected_settings de | same_bytes "$settings" || fail "settings file: $(od -c "$settings" | head -20)"
    printf '%s\n' --first 'two words' '' '$HOME' | same_bytes "$prog/called" || fail "arguments: $(cat "$prog/called")"

    printf '[LOGIN]\r\nServer=elsewhere\r\n' >"$settings"
    query "UPDATE licenses SET name = 'Changed by the user' WHERE id = (SELECT MIN(id) FROM licenses)" >/dev/null
    rm "$prog/called"
    run >/dev/null || fail "second start failed"
    printf '[LOGIN]\r\nServer=elsewhere\r\n' | same_bytes "$settings" || fail "the second start changed the settings file"
    [ "$(query "SELECT name FROM licenses WHERE id = (SELECT MIN(id) FROM licenses)" | tail -n 1)" = "Changed by the user" ] ||
      fail "the second start changed the database"
    [ -f "$prog/called" ] || fail "the second start did not start the client"
    ;;

  failing_script)
    # A script that fails after creating the database leaves none behind,
    # writes no settings and starts nothing, so the next start tries again.
    rm "$prog/embedded/CreateQuorixDemo.sql"
    printf 'CREATE DATABASE QuorixDemo;\nGO\nUSE QuorixDemo;\nGO\nCREATE TABLE t (a int);\nTHIS IS NOT SQL;\nGO\n' \
      >"$prog/embedded/CreateQuorixDemo.sql"
    if launch LANG=ru_RU.UTF-8 sh "$launcher" >"$work/out" 2>&1; then fail "the launcher succeeded"; fi
    grep -q "demo database could not be created" "$work/out" || fail "no error message: $(cat "$work/out")"
    for f in QuorixDemo.sqlite QuorixDemo.sqlite-wal QuorixDemo.sqlite-shm; do
      [ ! -e "$data/$f" ] || fail "$f left in $data"
    done
    [ ! -e "$settings" ] || fail "settings file written"
    [ ! -e "$prog/called" ] || fail "the client was started"
    ln -sf "$bin/embedded/CreateQuorixDemo.sql" "$prog/embedded/CreateQuorixDemo.sql"
    launch LANG=ru_RU.UTF-8 sh "$launcher" >"$work/out" 2>&1 || fail "the next start failed: $(cat "$work/out")"
    [ "$(query "SELECT COUNT(*) AS n FROM licenses" | tail -n 1)" -gt 0 ] || fail "no licences after the next start"
    ;;

  language)
    # The language of a new settings file, from QUORIX_LANGUAGE or the
    # locale; the database exists already and is left as it is.
    mkdir -p "$data"
    query "CREATE DATABASE QuorixDemo" master >/dev/null
    while IFS='|' read -r assignments code; do
      rm -f "$settings"
      # shellcheck disable=SC2086 # the assignments are words
      launch $assignments sh "$launcher" >/dev/null || { fail "$assignments: the launcher failed"; continue; }
      expected_settings "$code" | same_bytes "$settings" || fail "$assignments: $(tr '\r\n' ' ;' <"$settings") instead of code=$code"
    done <<EOT
LANG=ru_RU.UTF-8|ru
LANG=de_DE.UTF-8|de
LANG=fr_CA.UTF-8|fr
LANG=es_AR.UTF-8|es
LANG=pt_BR.UTF-8|pt
LANG=it_IT.UTF-8|it
LANG=en_GB.UTF-8|en
LANG=ja_JP.UTF-8|en
LANG=C.UTF-8|en
LANG=POSIX|en
|en
LANGUAGE=fr:de LC_ALL=ru_RU.UTF-8|fr
LANGUAGE= LC_ALL=es_ES.UTF-8 LC_MESSAGES=de_DE.UTF-8 LANG=ru_RU.UTF-8|es
LC_MESSAGES=it_IT.UTF-8 LANG=de_DE.UTF-8|it
QUORIX_LANGUAGE=de LANG=ru_RU.UTF-8|de
QUORIX_LANGUAGE= LANG=pt_PT.UTF-8|pt
QUORIX_LANGUAGE=en LANGUAGE=ru|en
EOT
    if query "SELECT COUNT(*) FROM licenses" >/dev/null 2>&1; then fail "the existing database was changed"; fi
    # Windows' per-user folder wins over XDG's, as for the client.
    launch APPDATA="$home/appdata" XDG_CONFIG_HOME="$home/xdg-config" LANG=it_IT.UTF-8 sh "$launcher" >/dev/null ||
      fail "the launcher failed with APPDATA"
    expected_settings it | same_bytes "$home/appdata/QuorixDesk/quorix.ini" || fail "no settings file under APPDATA"
    ;;

  empty_register)
    # QUORIX_REGISTER=empty: the same tables without a sample row, the
    # account as the one administrator; then the demo beside it, the
    # settings file following each choice and keeping the user's own lines.
    launch QUORIX_REGISTER=empty LANG=de_DE.UTF-8 sh "$launcher" >"$work/out" 2>&1 || fail "empty start: $(cat "$work/out")"
    grep -q "Creating the empty register QuorixRegister" "$work/out" || fail "no word of the empty register: $(cat "$work/out")"
    [ ! -e "$data/QuorixDemo.sqlite" ] || fail "the demo was made too"
    expected_settings de QuorixRegister | same_bytes "$settings" || fail "settings: $(tr '\r\n' ' ;' <"$settings")"
    for table in licenses licDeparts licCategories LicLogs; do
      [ "$(query "SELECT COUNT(*) AS n FROM $table" QuorixRegister | tail -n 1)" = 0 ] || fail "rows in $table"
    done
    [ "$(query "SELECT login, RoleID FROM licworkersContacts" QuorixRegister | tail -n +2)" = "$(id -un)	1" ] ||
      fail "persons: $(query "SELECT * FROM licworkersContacts" QuorixRegister)"
    [ "$(query "SELECT COUNT(*) AS n FROM licUserRoles" QuorixRegister | tail -n 1)" = 4 ] || fail "the roles are missing"
    if echo Quorix-demo-1 | env -i HOME="$home" PATH="$PATH" "$bin/quorixdb" --data-dir "$data" --user demo_admin \
      --database QuorixRegister --query "SELECT 1" >/dev/null 2>&1; then
      fail "a demo login signs in to the empty register's engine"
    fi

    # Later starts without a choice bring no demo, with its public
    # sign-ins, unasked; a register removed to start over comes back empty.
    launch sh "$launcher" >/dev/null 2>&1 || fail "a start without a choice failed"
    [ ! -e "$data/QuorixDemo.sqlite" ] || fail "a start without a choice made the demo"
    rm "$data/QuorixRegister.sqlite"
    launch sh "$launcher" >"$work/out" 2>&1 || fail "a start after removing the register: $(cat "$work/out")"
    [ "$(query "SELECT COUNT(*) AS n FROM licUserRoles" QuorixRegister | tail -n 1)" = 4 ] || fail "the register did not come back"
    [ "$(query "SELECT COUNT(*) AS n FROM licenses" QuorixRegister | tail -n 1)" = 0 ] || fail "it came back with records"
    [ ! -e "$data/QuorixDemo.sqlite" ] || fail "the demo was made instead"

    # A SQL sign-in saved meanwhile gives way to the own account, which
    # alone administers a register just made; the user's other lines stay.
    sed -i 's/^User=\r$/User=demo_admin\r/; s/^WindowsAuth=1/WindowsAuth=0/' "$settings"
    grep -q '^User=demo_admin' "$settings" || fail "the test's own sign-in was not saved"
    printf '[MAIL]\r\nServer=smtp.example\r\n' >>"$settings"
    launch QUORIX_REGISTER=demo LANG=ru_RU.UTF-8 sh "$launcher" >"$work/out" 2>&1 || fail "demo start: $(cat "$work/out")"
    [ "$(query "SELECT COUNT(*) AS n FROM licenses" | tail -n 1)" -gt 0 ] || fail "no demo beside the empty register"
    { expected_settings de; printf '[MAIL]\r\nServer=smtp.example\r\n'; } | same_bytes "$settings" ||
      fail "switched settings: $(tr '\r\n' ' ;' <"$settings")"
    launch QUORIX_REGISTER=empty sh "$launcher" >/dev/null 2>&1 || fail "second empty start"
    grep -q "Database=QuorixRegister" "$settings" || fail "not switched back: $(tr '\r\n' ' ;' <"$settings")"
    [ "$(query "SELECT COUNT(*) AS n FROM licenses" QuorixRegister | tail -n 1)" = 0 ] || fail "the empty register changed"
    launch sh "$launcher" >/dev/null 2>&1 || fail "start without a choice"
    grep -q "Database=QuorixRegister" "$settings" || fail "a start without a choice changed the settings file"
    ;;

  starts_at_once)
    # Three first starts at the same moment: one makes the database, the
    # others wait for it and find it; none fails and none drops it.
    for i in 1 2 3; do
      (launch LANG=en_GB.UTF-8 sh "$launcher" >"$work/out$i" 2>&1 || echo "exit $?" >>"$work/out$i") &
    done
    wait
    for i in 1 2 3; do
      if grep -q '^exit' "$work/out$i"; then fail "start $i failed: $(cat "$work/out$i")"; fi
    done
    [ "$(cat "$work"/out* | grep -c 'Creating the demo database')" -eq 1 ] || fail "the database was made more than once"
    [ "$(query "SELECT COUNT(*) AS n FROM licenses" | tail -n 1)" -gt 0 ] || fail "no licences in the database"
    ;;

  bad_input)
    # Refused with a message before anything is written or started.
    while IFS='|' read -r assignments message; do
      rm -rf "$home/.config" "$home/.local" "$prog/called"
      # shellcheck disable=SC2086
      if launch $assignments sh "$launcher" >"$work/out" 2>&1; then
        fail "$assignments: the launcher succeeded"
      fi
      grep -q "$message" "$work/out" || fail "$assignments: message: $(cat "$work/out")"
      [ ! -e "$home/.config" ] && [ ! -e "$home/.local" ] && [ ! -e "$prog/called" ] || fail "$assignments: something was written or started"
    done <<EOT
QUORIX_LANGUAGE=xx|QUORIX_LANGUAGE is 'xx'
QUORIX_LANGUAGE=ru_RU|QUORIX_LANGUAGE is 'ru_RU'
QUORIX_REGISTER=full|QUORIX_REGISTER is 'full'
QUORIX_PROGRAM_DIR=$work/nowhere|$work/nowhere/quorix is missing
EOT
    ;;

  *)
    echo "unknown case $case_" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "launcher: $case_ passed"
