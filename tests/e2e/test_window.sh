#!/usr/bin/env bash
# The game's window: no display gives a message and exit code 1; under an X server there is one
# 800x600 window titled "Tallowmarsh" that draws the stage, keeps it top-left with black bars when
# resized, and closing it ends the program with exit code 0.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "${1:-}"

is_black() { [ "$1" = "0,0,0" ]; }

# Of five points spread over the stage, how many are not black. A sprite's dark outline may sit on
# one of them; the bars are black everywhere.
count_stage_pixels_drawn() {
    local shot=$1 drawn=0 point
    for point in "400 550" "790 590" "10 590" "790 10" "600 450"; do
        set -- $point
        is_black "$(e2e_pixel "$shot" "$1" "$2")" || drawn=$((drawn + 1))
    done
    echo "$drawn"
}

# --- no display --------------------------------------------------------------------------------
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$E2E_BIN" \
    >"$E2E_WORK/nodisplay.stdout" 2>"$E2E_WORK/nodisplay.stderr" || rc=$?
[ "$rc" -ne 124 ] || e2e_fail "without a display the program hung"
[ "$rc" -eq 1 ] || e2e_fail "without a display the exit code was $rc, not 1"
grep -q "No display available" "$E2E_WORK/nodisplay.stderr" ||
    e2e_fail "without a display stderr said: $(cat "$E2E_WORK/nodisplay.stderr")"
e2e_log "no display: exit code 1 and a message"

# --- the window --------------------------------------------------------------------------------
e2e_start_xvfb
e2e_start_game
e2e_wait_window Tallowmarsh 60
window=$E2E_WINDOW
[ "$(e2e_count_windows Tallowmarsh)" -eq 1 ] || e2e_fail "expected exactly one window titled Tallowmarsh"
size=$(e2e_window_size "$window")
[ "$size" = "800x600" ] || e2e_fail "window is $size, not 800x600"
sleep 1
e2e_game_running || e2e_fail "the game ended by itself"

# The stage fills the whole window: white before the game starts, the world darkened by the
# start screen afterwards; never the black of the bars.
e2e_screenshot "$window" window
shot=$E2E_SHOT
drawn=$(count_stage_pixels_drawn "$shot")
[ "$drawn" -ge 4 ] || e2e_fail "the stage was not drawn (only $drawn of 5 samples are not black)"
e2e_log "800x600 window, stage drawn"

# --- letterbox ---------------------------------------------------------------------------------
e2e_resize "$window" 1000 600
sleep 0.5
e2e_screenshot "$window" wide
shot=$E2E_SHOT
for point in "810 10" "900 300" "999 599"; do
    set -- $point
    pixel=$(e2e_pixel "$shot" "$1" "$2")
    is_black "$pixel" || e2e_fail "bar pixel ($1,$2) is $pixel, not black"
done
drawn=$(count_stage_pixels_drawn "$shot")
[ "$drawn" -ge 4 ] || e2e_fail "after the resize the stage is no longer at the top left"
e2e_log "resized to 1000x600: stage top-left, black bar on the right"

# --- closing -----------------------------------------------------------------------------------
e2e_close_window "$window"
e2e_wait_exit 30
[ "$E2E_EXIT" != timeout ] || e2e_fail "the game did not end within 30 s of the close request"
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "the game ended with exit code $E2E_EXIT after the close request"
e2e_log "closed: exit code 0"
echo "PASS"
