# Shared helpers for the end-to-end scripts: a private X server, the game's window, screenshots
# and pixel samples. Source it, then call e2e_init "$1" with the game's binary.
# Screenshots stay in $E2E_ARTIFACTS when that is set (else they go with the scratch directory).
# Helpers that can fail set a result variable (E2E_WINDOW, E2E_SHOT, E2E_EXIT) instead of printing
# it, so that they run in the script's own shell: a failure ends the script, and `wait` sees the
# game, which is a child of that shell only.

E2E_BIN=""
E2E_WORK=""
E2E_XVFB_PID=""
E2E_GAME_PID=""
E2E_WMDELETE=""
E2E_WINDOW=""
E2E_SHOT=""
E2E_EXIT=""

e2e_log() { echo "[e2e] $*" >&2; }

e2e_fail() {
    echo "[e2e] FAIL: $*" >&2
    if [ -n "$E2E_WORK" ] && [ -s "$E2E_WORK/game.stderr" ]; then
        echo "[e2e] game stderr:" >&2
        sed 's/^/    /' "$E2E_WORK/game.stderr" >&2
    fi
    exit 1
}

e2e_cleanup() {
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        kill "$E2E_GAME_PID" 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    [ -n "$E2E_WORK" ] && rm -rf "$E2E_WORK"
}

# e2e_init BINARY: checks the tools and the binary, makes a scratch directory, cleans up on exit.
e2e_init() {
    E2E_BIN=$1
    [ -n "$E2E_BIN" ] && [ -x "$E2E_BIN" ] || e2e_fail "no game binary given (got '$E2E_BIN')"
    for tool in Xvfb xdotool xdpyinfo import convert timeout; do
        command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool (run scripts/install-deps)"
    done
    E2E_WMDELETE=${TM_WMDELETE:-$(dirname "$E2E_BIN")/tm_wmdelete}
    [ -x "$E2E_WMDELETE" ] || e2e_fail "missing helper $E2E_WMDELETE (built with the tests)"
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tallowmarsh-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
}

# e2e_start_xvfb: a private X server on a display number the server itself picks; exports
# DISPLAY. The server takes the first free number with its own lock and says which once it
# accepts connections, so two tests starting at once never share one, and no test talks to
# another's server.
e2e_start_xvfb() {
    local number="" i
    # A black root window: a window that is mapped but not drawn yet shows black.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>"$E2E_WORK/xvfb.display" \
        >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    for i in $(seq 1 600); do
        read -r number <"$E2E_WORK/xvfb.display" 2>/dev/null
        [ -n "$number" ] && break
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$number" ]; then
        e2e_fail "could not start Xvfb: $(tail -n 3 "$E2E_WORK/xvfb.log")"
    fi
    export DISPLAY=":$number"
    xdpyinfo >/dev/null 2>&1 || e2e_fail "Xvfb on $DISPLAY does not answer"
    e2e_log "Xvfb on $DISPLAY"
}

# e2e_start_game: runs the binary in the background; its output goes to the scratch directory.
e2e_start_game() {
    "$E2E_BIN" >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr" &
    E2E_GAME_PID=$!
}

# e2e_game_running: true while the game process lives.
e2e_game_running() { [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; }

# e2e_wait_window TITLE [SECONDS]: E2E_WINDOW = the first shown window with exactly that title. The
# game maps its window only once the first frame is drawn; an unmapped one cannot be captured.
e2e_wait_window() {
    local title=$1 seconds=${2:-10}
    E2E_WINDOW=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
    [ -n "$E2E_WINDOW" ] || e2e_fail "no window titled '$title' within ${seconds}s"
}

# e2e_count_windows TITLE: how many windows have exactly that title.
e2e_count_windows() { xdotool search --name "^$1\$" 2>/dev/null | wc -l; }

# e2e_window_size ID: prints WIDTHxHEIGHT.
e2e_window_size() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}"
}

# e2e_resize ID WIDTH HEIGHT: resizes the window and waits until it has that size.
e2e_resize() {
    xdotool windowsize "$1" "$2" "$3"
    local i
    for i in $(seq 1 50); do
        [ "$(e2e_window_size "$1")" = "$2x$3" ] && return 0
        sleep 0.1
    done
    e2e_fail "window $1 did not become $2x$3"
}

# e2e_screenshot ID NAME: E2E_SHOT = the window's content saved as NAME.png.
e2e_screenshot() {
    E2E_SHOT="$E2E_WORK/$2.png"
    local i
    for i in 1 2 3 4 5; do
        import -window "$1" "$E2E_SHOT" 2>/dev/null && break
        [ "$i" = 5 ] && e2e_fail "screenshot of window $1 failed"
        sleep 0.2
    done
    if [ -n "${E2E_ARTIFACTS:-}" ]; then
        mkdir -p "$E2E_ARTIFACTS" && cp "$E2E_SHOT" "$E2E_ARTIFACTS/"
    fi
}

# e2e_pixel FILE X Y: prints the pixel as "R,G,B" in 0..255.
e2e_pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# e2e_close_window ID: asks the window to close, as a window manager's close button does.
e2e_close_window() { "$E2E_WMDELETE" "$1" || e2e_fail "could not send WM_DELETE_WINDOW to $1"; }

# e2e_wait_exit SECONDS: waits for the game to end; E2E_EXIT = its exit code, or "timeout".
e2e_wait_exit() {
    local steps=$(($1 * 20)) i
    E2E_EXIT=timeout
    for i in $(seq 1 "$steps"); do
        if ! e2e_game_running; then
            E2E_EXIT=0
            wait "$E2E_GAME_PID" || E2E_EXIT=$?
            E2E_GAME_PID=""
            return 0
        fi
        sleep 0.05
    done
}
