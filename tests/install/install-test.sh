#!/usr/bin/env bash
# Installs the build into a scratch prefix (DESTDIR) and checks the result as
# a desktop would see it: every file in its place, the menu entry and the
# metadata valid, the installed program running without --assets from its
# menu command and headless, the player's files in the user's folders and the
# installed tree untouched.
#   install-test.sh BUILD_DIR BUILD_TREE_PROGRAM APP_ID
set -euo pipefail
build=$1 build_program=$2 id=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
fail() { echo "install-test: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
program=$root/usr/games/lustrafel
share=$root/usr/share
for f in "$program" "$share/lustrafel/LICENSE" "$share/lustrafel/privacy.html" "$share/applications/$id.desktop" \
         "$share/metainfo/$id.metainfo.xml" "$share/man/man6/lustrafel.6.gz" "$share/doc/lustrafel/copyright" \
         "$share/doc/lustrafel/changelog.gz"; do
  [[ -e $f ]] || fail "missing ${f#"$root"}"
done
for size in 16 24 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ -f $icon ]] || fail "missing ${icon#"$root"}"
done

desktop-file-validate "$share/applications/$id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "the metadata is not valid"; }

# Found by its name on a user's PATH (Debian's has /usr/games), and its
# manual page renders and says the same as its --help.
version=$(env PATH="/usr/local/bin:/usr/bin:/bin:$root/usr/local/games:$root/usr/games" lustrafel --version) ||
  fail "lustrafel is not found on a PATH with /usr/games"
[[ $version == "lustrafel "[0-9]* ]] || fail "--version printed '$version'"
MANWIDTH=200 man -l "$share/man/man6/lustrafel.6.gz" >"$scratch/man.txt" 2>"$scratch/man.err" ||
  { cat "$scratch/man.err" >&2; fail "the manual page does not render"; }
[[ ! -s $scratch/man.err ]] || { cat "$scratch/man.err" >&2; fail "the manual page renders with complaints"; }
grep -q "^LUSTRAFEL(6)" "$scratch/man.txt" || fail "the manual page is not lustrafel(6)"
grep -qF "${version#lustrafel }" "$scratch/man.txt" || fail "the manual page does not carry the version ${version#lustrafel }"
for option in $("$program" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
  grep -qF -- "$option" "$scratch/man.txt" || fail "the manual page lacks $option"
done

snapshot() { (cd "$root" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
snapshot >"$scratch/before"

# Headless, from a folder of its own, with no --assets: the installed pack.
cat >"$scratch/script" <<'SCRIPT'
await-scene MainMenu 15
tap 480 320
wait 1
SCRIPT
(cd "$scratch" && "$program" --headless --strict-assets --script script --trace trace) ||
  fail "the installed program's headless run failed"
grep -q ' scene MainMenu$' "$scratch/trace" || fail "the headless run never reached the main menu"

# The menu entry's command, as a new user starts it (a window on SDL's
# dummy driver), with settings in the user's data folder.
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/$id.desktop")
read -r -a command <<<"$exec_line"
[[ ${command[0]} == lustrafel ]] || fail "the menu entry starts ${command[0]}, not lustrafel"
command[0]=$program
mkdir -p "$scratch/home"
(cd "$scratch/home" && env -i PATH="$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" \
   XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
   ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} \
   "${command[@]}" --quit-after 2 >"$scratch/window.log" 2>&1) ||
  { tail -n 20 "$scratch/window.log" >&2; fail "the menu entry's command failed"; }
[[ -n $(ls -A "$scratch/data/lustrafel" 2>/dev/null) ]] || fail "no settings in the user's data folder"
[[ -s $scratch/state/lustrafel/log/lustrafel.log ]] || fail "no log file in the user's state folder"
if grep -v -E '^(warning|error): ' "$scratch/window.log" >&2; then fail "the terminal shows more than warnings and errors"; fi
[[ -z $(ls -A "$scratch/home") ]] || fail "files left in the home folder: $(ls -A "$scratch/home")"

snapshot >"$scratch/after"
diff -u "$scratch/before" "$scratch/after" >&2 || fail "the runs changed the installed tree"

# The pack really is the installed one: take a picture away and the strict run misses it.
rm "$share/lustrafel/scenes/splash/logo.png"
status=0
(cd "$scratch" && "$program" --headless --strict-assets --script script --trace /dev/null 2>/dev/null) || status=$?
[[ $status -eq 3 ]] || fail "without one of its pictures the installed program ended with $status, not 3"

# A build-tree run still finds the source tree's pack.
(cd "$scratch" && "$build_program" --headless --strict-assets --script script --trace /dev/null) ||
  fail "the build tree's program did not find its pack"
echo "install-test: ok"
