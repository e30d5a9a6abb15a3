#!/usr/bin/env bash
# Installs Norvo Note Manager into a scratch root and runs it from there, as a user would after
# installing the package: the installed programs must find their resources under share/norvo-note
# and keep the user's files in the XDG folders, never beside themselves.
#
#   install_test.sh --build BUILD_DIR   install the existing build with DESTDIR (nothing is built)
#   install_test.sh --deb FILE.deb      unpack the Debian package (dpkg-deb -x)
#   [--shots DIR]                       also save a screenshot of the main window there (needs Xvfb
#                                       and ImageMagick's import)
#
# The windows run on a private Xvfb server when one is installed, offscreen otherwise.
# Output is captured before it is searched: with pipefail, "grep -q" closing a pipe early would
# fail the writer.
set -euo pipefail

mode="" source="" shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build | --deb) mode="$1" source="$2"; shift 2 ;;
    --shots) shots="$2"; shift 2 ;;
    *) echo "usage: $0 --build BUILD_DIR | --deb FILE.deb [--shots DIR]" >&2; exit 2 ;;
  esac
done
[ -n "$mode" ] || { echo "usage: $0 --build BUILD_DIR | --deb FILE.deb [--shots DIR]" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/norvo-install.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }

root=$scratch/root
mkdir -p "$root"
case "$mode" in
  --build)
    step "installing $source into a scratch root"
    DESTDIR=$root cmake --install "$source" --prefix /usr >"$scratch/install.log" 2>&1 ||
      { cat "$scratch/install.log" >&2; fail "cmake --install"; }
    ;;
  --deb)
    step "unpacking $source into a scratch root"
    dpkg-deb -x "$source" "$root"
    control=$(dpkg-deb -f "$source" Package Version Depends)
    grep -q '^Package: norvo-note$' <<<"$control" || fail "package name: $control"
    grep -q '^Depends:.*libqt6widgets6' <<<"$control" || fail "the package does not depend on Qt Widgets: $control"
    grep -q '^Depends:.*libsqlite3' <<<"$control" || fail "the package does not depend on SQLite: $control"
    ;;
esac
usr=$root/usr
share=$usr/share

step "installed layout"
for f in bin/norvo-note bin/norvo-cli share/norvo-note/Data.~nnm share/norvo-note/help/index.html \
  share/applications/norvo-note.desktop share/mime/packages/norvo-note.xml \
  share/icons/hicolor/scalable/apps/norvo-note.svg \
  share/metainfo/example.zentrik_software.norvo_note.metainfo.xml; do
  [ -e "$usr/$f" ] || fail "missing $f"
done
[ -x "$usr/bin/norvo-note" ] && [ -x "$usr/bin/norvo-cli" ] || fail "the programs are not executable"
man1=$share/man/man1
for page in norvo-cli norvo-note; do
  [ -f "$man1/$page.1" ] || [ -f "$man1/$page.1.gz" ] || fail "missing manual page $page.1"
done
# Nothing of the build tree leaks into the package.
leaked=$(find "$root" -name '*_tests' -o -name 'norvo-mk*' -o -name '*.a' -o -name 'bench*' | head -3)
[ -z "$leaked" ] || fail "build files installed: $leaked"

step "desktop entry, AppStream data, MIME type"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/norvo-note.desktop" || fail "desktop entry"
else
  echo "   (desktop-file-validate not installed: desktop entry not validated)"
fi
grep -q '^Exec=norvo-note %f$' "$share/applications/norvo-note.desktop" || fail "Exec line"
grep -q '^MimeType=application/x-norvo-notebook;$' "$share/applications/norvo-note.desktop" || fail "MimeType"
grep -q '^Categories=Office;Calendar;$' "$share/applications/norvo-note.desktop" || fail "Categories"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share/metainfo/example.zentrik_software.norvo_note.metainfo.xml" >"$scratch/as.log" 2>&1 ||
    { cat "$scratch/as.log" >&2; fail "AppStream data"; }
else
  echo "   (appstreamcli not installed: AppStream data not validated)"
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$share/mime/packages/norvo-note.xml" "$share/icons/hicolor/scalable/apps/norvo-note.svg" ||
    fail "MIME or icon XML"
fi
grep -q 'pattern="\*\.nnm"' "$share/mime/packages/norvo-note.xml" || fail "the MIME type has no *.nnm glob"

# A user of our own: every folder the programs could write to lies in the scratch folder.
home=$scratch/home
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$scratch/work"
chmod 700 "$XDG_RUNTIME_DIR"
unset NORVO_FAULT_INJECT
userData=$XDG_DATA_HOME/Zentrik/NorvoNote
settings=$XDG_CONFIG_HOME/Zentrik/NorvoNote.ini
shareBefore=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)

cli=$usr/bin/norvo-cli
step "the manual page lists every norvo-cli command"
page=$man1/norvo-cli.1
[ -f "$page" ] || page=$man1/norvo-cli.1.gz
commands=$("$cli" help | awk '/^  [a-z]/ {print $1}')
[ -n "$commands" ] || fail "norvo-cli help lists no commands"
manText=$(zcat -f "$page")
for c in $commands; do
  grep -q "^\.B ${c//-/\\\\-}\( \|$\)" <<<"$manText" || fail "the manual page lacks the command $c"
done

step "installed norvo-cli creates and reads a note book from the shipped template"
book=$scratch/work/first.nnm
"$cli" create "$book" >/dev/null || fail "norvo-cli create"
grep -q '^schema: ok$' <<<"$("$cli" info "$book")" || fail "norvo-cli info"
key=$("$cli" add "$book" --title "Installed" --date 2024-03-15 --time 09:30)
grep -q "^$key	Installed	" <<<"$("$cli" list "$book")" || fail "norvo-cli list"
"$cli" export-ics "$book" "$scratch/work/first.ics" >/dev/null || fail "norvo-cli export-ics"
grep -q '^SUMMARY:Installed' "$scratch/work/first.ics" || fail "the calendar lacks the note"
second=$scratch/work/second.nnm
"$cli" create "$second" >/dev/null

step "norvo-note --version and --help"
grep -q '^Norvo Note Manager 1\.1\.1\.21$' <<<"$("$usr/bin/norvo-note" --version)" || fail "--version"
grep -q '^Usage: norvo-note \[FILE.nnm\]' <<<"$("$usr/bin/norvo-note" --help)" || fail "--help"
set +e
"$usr/bin/norvo-note" --no-such-option >/dev/null 2>&1
[ $? -eq 2 ] || fail "a wrong option does not end with status 2"
set -e

# ---- the windows ----
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$scratch/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  export DISPLAY=:$(head -n1 "$scratch/display") QT_QPA_PLATFORM=xcb
  step "windows on a private Xvfb server ($DISPLAY)"
else
  export QT_QPA_PLATFORM=offscreen
  step "windows offscreen (Xvfb not installed)"
fi
export QT_LOGGING_RULES="norvo.instance.info=true"

# Waits until the log holds the text; fails when the program ends or a minute passes.
wait_for() {
  local log=$1 text=$2 pid=$3
  for _ in $(seq 600); do
    grep -q "$text" "$log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the program ended before \"$text\""; }
    sleep 0.1
  done
  cat "$log" >&2
  fail "no \"$text\" within a minute"
}
# Ends the program as the session would (SIGTERM closes the main window) and checks its status.
end_program() {
  local pid=$1 log=$2
  kill -TERM "$pid"
  local rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$log" >&2; fail "the program ended with status $rc"; }
}
remembered() { sed -n 's/^CurrentBaseName=//p' "$settings"; }

step "first start: the default note book is made in the user's data folder"
"$usr/bin/norvo-note" >"$scratch/first.log" 2>&1 &
first=$!
pids+=($first)
wait_for "$scratch/first.log" "start-up complete" $first
[ -f "$userData/Default.nnm" ] || fail "no Default.nnm in $userData"
grep -q '^schema: ok$' <<<"$("$cli" info "$userData/Default.nnm")" || fail "the default note book is not whole"
[ -d "$userData/lng" ] && [ -d "$userData/Sound" ] || fail "no lng/ and Sound/ in $userData"
if [ -n "$shots" ] && [ "$QT_QPA_PLATFORM" = xcb ] && command -v import >/dev/null; then
  sleep 1
  mkdir -p "$shots"
  import -display "$DISPLAY" -window root "$shots/installed-main-window.png"
fi

step "a second start with a note book hands it to the running copy"
"$usr/bin/norvo-note" "$book" >"$scratch/second.log" 2>&1 || fail "the second start failed"
wait_for "$scratch/first.log" "opening a note book handed over" $first
end_program $first "$scratch/first.log"
[ "$(remembered)" = "$book" ] || fail "the running copy did not open $book (remembered: $(remembered))"

step "a first start with a note book opens it"
"$usr/bin/norvo-note" "$second" >"$scratch/third.log" 2>&1 &
third=$!
pids+=($third)
wait_for "$scratch/third.log" "start-up complete" $third
end_program $third "$scratch/third.log"
[ "$(remembered)" = "$second" ] || fail "$second was not opened (remembered: $(remembered))"

step "nothing was written into the installed tree"
shareAfter=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
[ "$shareBefore" = "$shareAfter" ] || fail "the installed tree changed: $(diff <(echo "$shareBefore") <(echo "$shareAfter") | head -5)"

echo "PASS: installed into a scratch root and ran from there"
