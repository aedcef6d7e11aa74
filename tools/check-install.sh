#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks what a desktop
# needs: the programs, a valid desktop entry that starts the installed panel
# from the Sound & Video menu, its icon at every size from 32 to 256 pixels
# and the licence. ctest runs it as the test install.check.
#
#   BUILD_DIR   build folder (default: build)
#   PROGRAMS    the programs the build installs (default: K71VT k71vt-sim)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
programs=${PROGRAMS:-K71VT k71vt-sim}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail() {
    echo "install: $*" >&2
    exit 1
}
for program in $programs; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
entry=$prefix/share/applications/k71vt.desktop
[ -f "$entry" ] || fail "share/applications/k71vt.desktop is missing"
# Hints too: an entry the validator has anything to say about is not finished.
said=$(desktop-file-validate "$entry" 2>&1) || fail "$said"
[ -z "$said" ] || fail "$said"
key() {
    sed -n "s/^$1=//p" "$entry"
}
[ "$(key Name)" = "K71 VT" ] || fail "the entry's name is \"$(key Name)\", not \"K71 VT\""
[ "$(key Categories)" = "AudioVideo;Audio;Mixer;" ] ||
    fail "the entry's categories are \"$(key Categories)\", not \"AudioVideo;Audio;Mixer;\""
exec_program=$(key Exec)
exec_program=${exec_program%% *}
[ -x "$prefix/bin/$exec_program" ] || fail "the entry starts $exec_program, which is not installed"
icon=$(key Icon)
sizes=0
for png in resources/icons/k71vt-*.png; do
    size=${png##*-}
    size=${size%.png}
    installed=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    cmp -s "$png" "$installed" || fail "the ${size}px icon is not installed as $installed"
    [ "$(identify -format '%m %wx%h' "$installed")" = "PNG ${size}x${size}" ] ||
        fail "$installed is not a ${size}x${size} PNG"
    sizes=$((sizes + 1))
done
for size in 32 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] ||
        fail "no ${size}px icon is installed"
done
[ "$sizes" -ge 3 ] || fail "only $sizes icon sizes"
[ -f "$prefix/share/doc/K71VT/LICENSE" ] || fail "share/doc/K71VT/LICENSE is missing"
echo "install: $(find "$prefix" -type f | wc -l) files, desktop entry valid, $sizes icon sizes"
