#!/usr/bin/env bash
# One whole session with the real binary under Xvfb, checked on screenshots: the start screen, the
# first click, walking, aimed shots at three window sizes (the stage stays top-left with black bars
# and clicks land where the pointer is), a conversion with its faint circle, K with the summary and
# the deepening fade, R with a fresh world, and closing the window with exit code 0.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/lib_session.sh" || exit 1
e2e_init "${1:-}"

# Regions of the 800x600 stage: the world away from the heads-up labels, the age label ("10" or
# "DEAD"), the summary lines below it, and the middle where the start screen says "click". The
# labels' regions leave out the stage's top row and left column: once an NPC has searched a path
# the world's pen has a faint black line style, which the death fade's rectangles take on, and 31
# of them draw those edges nearly black.
world=600x400+190+190
label=150x50+1+4
summary=170x115+1+54
middle=140x60+330+270

phase() { e2e_log "--- $* (at ${SECONDS} s)"; }
running() { e2e_game_running || e2e_fail "the game ended by itself during: $1"; }

# player_at FILE WHAT: PX PY = the player's top-left corner in that screenshot.
player_at() {
    local found
    found=$(sess_player "$1")
    [ -n "$found" ] || e2e_fail "$2: no player on the screen"
    read -r PX PY <<<"$found"
}

# fresh_world NAME: R rebuilds the world; checks it is light, calm and shows the age "10" again.
# R is pressed in a world that stands still and the new one is looked at before it runs on: its
# first frame runs inside R, and after 100 more the label would show 11.
fresh_world() {
    local shot gray ink arrows
    sess_freeze
    sess_redraw key --window "$wid" r
    sess_snap "$1"
    shot=$SESS_SHOT
    sess_thaw
    gray=$(sess_gray "$shot" "$world")
    ((gray * 100 >= light * 90)) || e2e_fail "$1: the world is dark after R ($gray, running was $light)"
    ink=$(sess_black "$shot" "$summary")
    ((ink < 50)) || e2e_fail "$1: the summary is still shown after R ($ink black pixels)"
    ink=$(sess_black_diff "$ten" "$shot" "$label")
    ((ink < 100)) || e2e_fail "$1: the age label does not show 10 after R ($ink pixels differ from the first 10)"
    read -r arrows _ _ _ < <(sess_box "$shot" "" "${SESS_ARROW[@]}")
    ((arrows == 0)) || e2e_fail "$1: an arrow of the old world is still shown"
    player_at "$shot" "$1"
    FRESH=$shot
}

# aimed_shot NAME SCALE: an arrow fired 40 stage pixels beside the player in the window drawn at
# SCALE leaves toward the clicked point (sess_shot); the direction is one in which a click read in
# window pixels instead of stage pixels would send it far off.
aimed_shot() {
    sess_shot "$1" "$2"
    ((SHOT_OFF <= 12)) || e2e_fail "$1: the arrow flies $SHOT_OFF degrees away from the clicked point"
}

# letterboxed NAME W H: resizes the 800x600 window in a world that stands still; the stage keeps its
# shape at the top left, black bars fill the rest, and the trees stand where they stood at 800x600,
# scaled: the box around all their trunks scales with the stage.
letterboxed() {
    local name=$1 w=$2 h=$3 before scale sw sh bar edge box1 box2
    local deadline=$((SECONDS + 30))
    sess_freeze
    sess_redraw
    sess_snap "$name-800x600"
    before=$SESS_SHOT
    e2e_resize "$wid" "$w" "$h"
    read -r scale sw sh < <(awk -v w="$w" -v h="$h" 'BEGIN {
        s = w / 800 < h / 600 ? w / 800 : h / 600; printf "%.6f %d %d\n", s, int(800 * s), int(600 * s) }')
    # The game draws the new size as soon as it sees it: on a busy machine, a while later.
    while :; do
        sleep 0.2
        sess_snap "$name"
        if ((sw < w - 4)); then
            bar=$(sess_gray "$SESS_SHOT" "$((w - sw - 3))x${h}+$((sw + 2))+0")
            edge=$(sess_gray "$SESS_SHOT" "10x$((sh - 20))+$((sw - 12))+10")
        else
            bar=$(sess_gray "$SESS_SHOT" "${w}x$((h - sh - 3))+0+$((sh + 2))")
            edge=$(sess_gray "$SESS_SHOT" "$((sw - 20))x10+10+$((sh - 12))")
        fi
        ((bar == 0 && edge > 100 || SECONDS >= deadline)) && break
    done
    e2e_log "$name: ${w}x$h shows the stage at ${sw}x$sh (scale $scale); bar $bar, stage edge $edge"
    ((bar == 0)) || e2e_fail "$name: the bar beside the stage is not black (mean $bar)"
    ((edge > 100)) || e2e_fail "$name: the stage does not reach its scaled edge (mean $edge)"
    box1=$(sess_box "$before" "" "${SESS_TRUNKS[@]}")
    box2=$(sess_box "$SESS_SHOT" "" "${SESS_TRUNKS[@]}")
    e2e_log "$name: trunks within $box1 at 800x600, $box2 now (w h x y)"
    awk -v a="$box1" -v b="$box2" -v s="$scale" 'BEGIN {
        split(a, p, " "); split(b, q, " ")
        l = q[3] - p[3] * s; t = q[4] - p[4] * s
        r = q[3] + q[1] - (p[3] + p[1]) * s; u = q[4] + q[2] - (p[4] + p[2]) * s
        exit !(p[1] > 100 && l * l <= 9 && t * t <= 9 && r * r <= 9 && u * u <= 9) }' ||
        e2e_fail "$name: the trees are not where the scale $scale puts them"
    player_at "$SESS_SHOT" "$name"
    sess_thaw
    SCALE=$scale
}

e2e_start_xvfb
e2e_start_game
e2e_wait_window Tallowmarsh 60
wid=$E2E_WINDOW
# At the screen's top-left corner the window can grow without leaving the screen, and screenshots
# of it stay whole.
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || xdotool windowmove "$wid" 0 0
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1
running "start-up"

phase "start screen"
sess_snap 1-start
start=$SESS_SHOT
veiled=$(sess_gray "$start" "$world")
white=$(sess_white "$start" "$middle")
((white > 500)) || e2e_fail "no white 'click' at the middle of the start screen ($white white pixels)"

phase "first click"
# Clicked and looked at in a world that stands still, before the age label can show 11.
sess_freeze
sess_redraw mousemove --window "$wid" 795 5 click 1
sess_snap 2-running
sess_thaw
ten=$SESS_SHOT
light=$(sess_gray "$ten" "$world")
e2e_log "world brightness: $veiled under the start screen, $light running"
((light > 150)) || e2e_fail "the world is still dark after the first click ($light)"
((veiled * 100 >= light * 24 && veiled * 100 <= light * 36)) ||
    e2e_fail "the start screen does not keep about 30 % of the light ($veiled of $light)"
ink=$(sess_black "$ten" "$label")
((ink > 300)) || e2e_fail "no age label at the top left ($ink black pixels)"
player_at "$ten" "running"

phase "walking"
# In a calm world: the first click may have fired an arrow into somebody beside the player. A way
# that is open ground ahead of the player, and back (sess_walk).
fresh_world 3-fresh
sess_walk 3-walk
running "walking"

phase "a shot at 800x600"
aimed_shot 4 1
running "the shot"

phase "restart in play"
fresh_world 5-fresh

phase "wide window"
letterboxed 6-wide 1000 700
aimed_shot 6-wide "$SCALE"
running "the wide window"

phase "tall window"
e2e_resize "$wid" 800 600
fresh_world 7-fresh
letterboxed 7-tall 900 760
aimed_shot 7-tall "$SCALE"
running "the tall window"

phase "conversion"
e2e_resize "$wid" 800 600
# A calm world: the shots may have enraged somebody.
fresh_world 8-fresh
sess_conversion 8-conversion
read -r on inner outer after <<<"$SESS_CIRCLE"
((on >= 75)) || e2e_fail "no faint circle of radius 50 around the player while Space is held ($on %)"
((inner <= 35 && outer <= 35)) || e2e_fail "the change is not a thin circle (36: $inner %, 64: $outer %)"
((after <= 35)) || e2e_fail "the circle stays after Space is released ($after %)"
running "the conversion"

phase "K: death, fade and summary"
# A calm world: the conversion may have enraged somebody, who would shoot the player first.
fresh_world 9-alive
alive=$(sess_gray "$FRESH" "$world")
# K in a world that stands still, then a few frames at a time: the fade deepens frame by frame.
sess_freeze
xdotool key --window "$wid" k
fades=()
for i in $(seq 0 40); do
    sess_step 0.02
    sess_snap "9-fade$i"
    fades+=("$(sess_gray "$SESS_SHOT" "$world")")
    ((fades[-1] * 100 < alive * 90)) && break
done
sess_thaw
# Then it comes to rest: two screenshots half a second apart alike.
dead=""
final=-1
for i in $(seq 0 120); do
    sleep 0.5
    sess_snap "9-dead$i"
    still=$(sess_gray "$SESS_SHOT" "$world")
    # Alike and at most 45 % of the light: a slow machine may draw one frame of the fade twice.
    ((still == final && still * 100 <= alive * 45)) && break
    dead=$SESS_SHOT
    final=$still
done
e2e_log "fade: $alive, then ${fades[*]}, then $final and $still"
previous=$alive
between=0
for gray in "${fades[@]}" "$final"; do
    ((gray <= previous + 2)) || e2e_fail "the fade lightens again ($previous -> $gray)"
    ((gray * 100 > alive * 45 && gray * 100 < alive * 97)) && between=$((between + 1))
    previous=$gray
done
((fades[-1] < alive)) || e2e_fail "the world does not darken after K (${fades[-1]} of $alive)"
((between > 0)) || e2e_fail "the fade does not deepen step by step (no value between full light and the end)"
# 31 dead frames of 3 % black each leave 0.97^31, about 39 % of the light.
((final * 100 >= alive * 33 && final * 100 <= alive * 45)) ||
    e2e_fail "the final fade keeps $final of $alive, not about 39 %"
((still == final)) || e2e_fail "the fade never comes to rest ($final -> $still)"
word=$(sess_black "$dead" "$label")
ten_ink=$(sess_black "$ten" "$label")
lines=$(sess_black "$dead" "$summary")
e2e_log "ink: age label $ten_ink -> $word, summary $lines"
((word > ten_ink * 3 / 2)) || e2e_fail "the age label does not change to DEAD ($ten_ink -> $word black pixels)"
((lines > 1000)) || e2e_fail "no summary lines below DEAD ($lines black pixels)"
running "the death"

phase "R after the end"
fresh_world 10-fresh
running "the last restart"

phase "closing"
e2e_close_window "$wid"
e2e_wait_exit 30
[ "$E2E_EXIT" != timeout ] || e2e_fail "the game did not end within 30 s of the close request"
[ "$E2E_EXIT" = 0 ] || e2e_fail "closing the window ended the game with exit code $E2E_EXIT"
e2e_log "session: all checks passed"
