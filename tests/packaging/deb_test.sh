#!/bin/sh
# The Debian package that cpack made into DEBDIR: its name and control
# fields, exactly the files of an installation with their owners and modes,
# every file as shipped, and programs that run from where it puts them.
#
#   deb_test.sh DEBDIR SOURCE_DIR BIN_DIR VERSION GUIDES
#
# GUIDES is 1 when the build made the user guides, 0 when it had no pandoc
# (the package then holds none).
set -eu
debdir=$1 source=$2 bin=$3 version=$4 guides=$5

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

arch=$(dpkg --print-architecture)
deb="$debdir/quorix-desk_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "FAIL: no $deb; $debdir holds: $(ls "$debdir")" >&2; exit 1; }

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorix-desk ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
case $(field Maintainer) in *"Quorix Desk developers <"*@*">") ;; *) fail "Maintainer is '$(field Maintainer)'" ;; esac
[ -n "$(field Description)" ] || fail "no Description"
depends=", $(field Depends),"
# libqt6widgets6 and libical3 (the calendar export) come from dpkg-shlibdeps,
# the platform plugins are named by hand; the client does not start without
# any of them.
for d in libqt6widgets6 libsqlite3-0 libodbc2 libical3 qt6-qpa-plugins qt6-translations-l10n; do
  case $depends in *", $d"[\ ,]*) ;; *) fail "Depends lacks $d: $depends" ;; esac
done
case ", $(field Recommends)," in *", tdsodbc,"*) ;; *) fail "Recommends lacks tdsodbc" ;; esac

# The files: exactly these, owned by root, programs 0755 and data 0644,
# every folder 0755.
opt=opt/quorix-desk
{
  printf '%s\n' "$opt/quorix rwxr-xr-x" "$opt/quorixdb rwxr-xr-x" "usr/bin/quorix rwxr-xr-x" \
    "$opt/quorix-notify rwxr-xr-x" "usr/bin/quorix-notify rwxrwxrwx" "usr/bin/quorixdb rwxrwxrwx" \
    "$opt/quorix.png rw-r--r--" "$opt/CreateQuorixDemo.sql rw-r--r--" \
    "$opt/embedded/CreateQuorixDemo.sql rw-r--r--" \
    "usr/share/applications/quorix-desk.desktop rw-r--r--" \
    "usr/share/icons/hicolor/256x256/apps/quorix-desk.png rw-r--r--"
  for f in "$source"/dist/* "$bin"/Quorix_User_Guide*.docx; do
    [ -e "$f" ] || continue  # no guides: the pattern itself
    printf '%s\n' "$opt/${f##*/} rw-r--r--"
  done
} | sort >"$work/expected"
dpkg-deb -c "$deb" >"$work/listing"
grep -q "$opt/lang_ru.ini" "$work/expected" || fail "the language files are missing from the build"
if [ "$guides" = 1 ]; then
  grep -q "$opt/Quorix_User_Guide_EN.docx" "$work/expected" || fail "the guides are missing from the build"
elif grep -q "Quorix_User_Guide" "$work/expected"; then
  fail "guides beside the programs of a build that makes none"
fi
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6, substr($1, 2) }' "$work/listing" | sort >"$work/files"
cmp -s "$work/expected" "$work/files" || fail "files differ (< expected, > in the package):
$(diff "$work/expected" "$work/files" || true)"
awk '$2 != "root/root" { print }' "$work/listing" | grep . && fail "entries not owned by root/root"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' "$work/listing" | grep . && fail "folders not 0755"

# Every file as shipped (the programs are stripped, so they only run).
root="$work/root"
dpkg-deb -x "$deb" "$root"
while read -r shipped origin; do
  [ -n "$shipped" ] || continue
  cmp -s "$root/$shipped" "$origin" || fail "$shipped differs from $origin"
done <<EOT
$opt/CreateQuorixDemo.sql $source/sql/CreateQuorixDemo.sql
$opt/embedded/CreateQuorixDemo.sql $source/sql/embedded/CreateQuorixDemo.sql
$opt/quorix.png $source/resources/quorix.png
$opt/lang_ru.ini $source/dist/lang_ru.ini
$([ "$guides" = 1 ] && echo "$opt/Quorix_User_Guide.docx $bin/Quorix_User_Guide.docx")
usr/bin/quorix $source/packaging/quorix.sh
usr/share/applications/quorix-desk.desktop $source/packaging/quorix-desk.desktop
usr/share/icons/hicolor/256x256/apps/quorix-desk.png $source/resources/quorix.png
EOT
desktop-file-validate "$root/usr/share/applications/quorix-desk.desktop" || fail "the desktop entry is not valid"
for tool in quorix-notify quorixdb; do
  [ "$(readlink "$root/usr/bin/$tool")" = "/$opt/$tool" ] || fail "usr/bin/$tool is not a link to /$opt/$tool"
done

# The programs run: quorixdb answers a query in a data folder of its own;
# the client finds its libraries and gets as far as loading the platform
# plugin, then is stopped (it would wait for a person at the sign-in).
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
mkdir -p "$HOME"
[ "$("$root/$opt/quorixdb" --data-dir "$work/data" --query "SELECT 6*7 AS answer")" = "$(printf 'answer\n42')" ] ||
  fail "quorixdb from the package does not answer"
# It makes an empty register from the script beside it, as README says.
"$root/$opt/quorixdb" --data-dir "$work/data" --create-register Ours --empty >/dev/null ||
  fail "quorixdb from the package does not make an empty register"
[ "$("$root/$opt/quorixdb" --data-dir "$work/data" --database Ours --query "SELECT COUNT(*) AS n FROM licenses")" = "$(printf 'n\n0')" ] ||
  fail "the empty register from the package is not empty"
"$root/$opt/quorix-notify" --help | grep -q -- "--dry-run" || fail "quorix-notify from the package does not start"
QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=1 "$root/$opt/quorix" >"$work/client.log" 2>&1 &
client=$!
until grep -q 'libqoffscreen.so" loaded library' "$work/client.log"; do
  if ! kill -0 "$client" 2>/dev/null; then
    fail "the client from the package ended before it loaded its platform plugin: $(tail -5 "$work/client.log")"
    break
  fi
  sleep 0.1
done
kill "$client" 2>/dev/null || true
wait "$client" 2>/dev/null || true

[ "$failures" -eq 0 ] || exit 1
echo "package $deb checked"
