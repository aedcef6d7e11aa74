# shellcheck shell=bash
# Sourced by the tool scripts: starts an Xvfb of their own, exports DISPLAY and sets
# xvfb_pid for the caller's EXIT trap to stop it. Returns non-zero when the server does
# not answer within 10 s.
#
# The server picks a free display itself and names it once it listens (-displayfd): the
# files in /tmp tell nothing where /tmp is private, while a server elsewhere still
# answers at its display through the abstract socket, which Xlib tries first. The
# display is taken only when that socket is held by the server started here.
xvfb_answer=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_answer" >/dev/null 2>&1 &
xvfb_pid=$!

# Whether the listening abstract socket of display $1 is one of the started server's.
xvfb_holds_display() {
    local inode
    inode=$(awk -v name="@/tmp/.X11-unix/X$1" '$4 == "00010000" && $8 == name { print $7 }' \
        /proc/net/unix)
    [ -n "$inode" ] && [ -d "/proc/$xvfb_pid/fd" ] &&
        find "/proc/$xvfb_pid/fd" -lname "socket:\[$inode\]" | grep -q .
}

xvfb_tries=100
while [ "$xvfb_tries" -gt 0 ] && [ "$(wc -l <"$xvfb_answer")" -eq 0 ] &&
    kill -0 "$xvfb_pid" 2>/dev/null; do
    xvfb_tries=$((xvfb_tries - 1))
    sleep 0.1
done
display_number=$(head -n 1 "$xvfb_answer")
rm -f "$xvfb_answer"
if [ -z "$display_number" ]; then
    echo "Xvfb did not start" >&2
    false
elif ! xvfb_holds_display "$display_number" ||
    ! DISPLAY=":${display_number}" xdpyinfo >/dev/null 2>&1; then
    echo "the Xvfb started here does not answer at :${display_number}" >&2
    false
else
    export DISPLAY=":${display_number}"
fi
