#!/usr/bin/env bash
# What the player sees in windows that scale the stage by a fraction (1000x700: 7/6, 640x480: 0.8).
# In play, the tiled ground shows no seam of the white stage colour: no picture of the world holds
# pure white, so every white pixel on the stage would be the stage showing through. On the
# game-over screen, no ink of "DEAD" touches the stage's left edge. Neither check depends on where
# the world put its trees, people or arrows.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/lib_screen.sh" || exit 1
e2e_init "${1:-}"

# Each step waits for what it needs to see, up to this long: a loaded machine is slow, not wrong.
patience=40

e2e_start_xvfb

# Values of one window size, set by size_of: the stage's scale, its width and height in window
# pixels, and the regions the checks read, each a stage region in window pixels.
size_of() {
    w=$1
    h=$2
    read -r scale stage_w stage_h mid_x mid_y label_w label_h world click_x click_y < <(awk -v w="$w" -v h="$h" '
        function px(v) { return int(v * s + 0.5) }
        BEGIN {
            s = w / 800; if (h / 600 < s) s = h / 600
            printf "%s %d %d %d %d %d %d %dx%d+%d+%d %d %d\n", s, px(800), px(600), px(400), px(300),
                px(200), px(48), px(600), px(400), px(190), px(190), px(700), px(520)
        }')
    stage="${stage_w}x${stage_h}+0+0"
    # Where "DEAD" stands, from the stage's second pixel on: column 0 and row 0 may hold the
    # hairline outline of the death fade.
    label="${label_w}x${label_h}+1+1"
}

# The start screen drawn at this size: the white "click" label about the stage's centre (its ink
# sits a little below the middle of its box), where a frame left over from the old size has it
# 50 or more pixels away.
start_screen_at_size() {
    local bw bh bx by cx cy
    read -r bw bh bx by < <(screen_measure "$1" "box:${w}x${h}+0+0:white")
    cx=$((bx + bw / 2))
    cy=$((by + bh / 2))
    echo "white ink ${bw}x${bh} about ($cx,$cy), stage centre ($mid_x,$mid_y)"
    ((bw > 0 && bw < label_w && bh < label_h * 2 && cx - mid_x <= 10 && mid_x - cx <= 10 &&
        cy - mid_y <= 10 && mid_y - cy <= 10))
}

# The world in play, drawn at this size and not darkened: the start overlay is gone. SEAMS is the
# number of white pixels on the stage, BARS that of black pixels right of it.
world_in_play() {
    local gray
    { read -r gray; read -r SEAMS; read -r BARS; } < <(screen_measure "$1" "gray:$stage" "count:$stage:white" \
        "count:$((w - stage_w + 1))x${h}+$((stage_w - 1))+0:black")
    echo "stage brightness $gray, $SEAMS white pixels on the stage, $BARS black pixels from its right edge on"
    ((gray > 150))
}

# The game-over screen: "DEAD" in the label's place, the fade most of its way. EDGE_RUN is the
# number of black pixels in the label's first two columns with two more below them.
game_over() {
    local ink gray
    { read -r ink; read -r gray; read -r EDGE_RUN; } < <(screen_measure "$1" "count:$label:black" "gray:$world" \
        "run:2x${label_h}+1+1:black")
    echo "$ink black pixels where DEAD stands, world brightness $gray"
    ((ink > label_w * label_h / 20 && gray < 120))
}

check_size() {
    size_of "$1" "$2"
    e2e_start_game
    e2e_wait_window Tallowmarsh "$patience"
    wid=$E2E_WINDOW
    xdotool windowmove "$wid" 0 0
    e2e_resize "$wid" "$w" "$h"
    screen_poll "$patience" "start-${w}x${h}" start_screen_at_size

    xdotool mousemove --window "$wid" "$click_x" "$click_y" click 1
    screen_poll "$patience" "play-${w}x${h}" world_in_play
    ((SEAMS == 0)) || e2e_fail "${w}x${h}: $SEAMS pixels of the white stage colour show on the stage in play"
    # The bar right of the stage is black, and the stage's last column is not: the picture is the
    # stage drawn at this size.
    ((BARS == (w - stage_w) * h)) || e2e_fail "${w}x${h}: $BARS black pixels from the stage's last column on"

    xdotool key --window "$wid" k
    screen_poll "$patience" "dead-${w}x${h}" game_over
    # A glyph cut at the stage's edge leaves ink in the columns after it, three or more pixels one
    # above the other; nothing else in the world shows more than two pure black pixels so (the eyes
    # of an angry person).
    ((EDGE_RUN == 0)) || e2e_fail "${w}x${h}: DEAD touches the stage's left edge"

    e2e_close_window "$wid"
    e2e_wait_exit 20
    [ "$E2E_EXIT" = 0 ] || e2e_fail "${w}x${h}: the game ended with $E2E_EXIT after the close request"
    e2e_log "${w}x${h}: no seam in play, DEAD clear of the left edge, closed"
}

check_size 1000 700
check_size 640 480
echo "PASS"
