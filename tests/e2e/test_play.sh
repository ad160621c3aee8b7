#!/usr/bin/env bash
# Plays a short game with the real binary under Xvfb and checks what the screen shows: the start
# screen, the first click, walking with W/A/S/D, a restart and a shot, the player's death and a
# last restart. Every check reads what the game drew, so no placement of the world can spoil it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/lib_session.sh" || exit 1
e2e_init "${1:-}"

# The world away from the heads-up labels, the summary below the age label, and the middle of
# the stage where the start screen says "click".
world=600x400+190+190
summary=220x110+4+52
middle=120x60+340+270

player_at() {
    local found
    found=$(sess_player "$1")
    [ -n "$found" ] || e2e_fail "$2: no player on the screen"
    read -r PX PY <<<"$found"
}

# The game runs in real time: on a busy machine it draws fewer frames a second. Every check
# therefore takes screenshots until what it waits for shows, or its time is up.
# poll SECONDS NAME CHECK: snap NAME, run CHECK with the file, again every 0.1 s until CHECK succeeds.
poll() {
    local deadline=$((SECONDS + $1)) name=$2
    shift 2
    while :; do
        sess_snap "$name"
        "$@" "$SESS_SHOT" && return 0
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
is_light() { (($(sess_gray "$1" "$world") > 150)); }
shows_click_label() { (($(sess_white "$1" "$middle") > 150)); }

e2e_start_xvfb
e2e_start_game
e2e_wait_window Tallowmarsh 60
wid=$E2E_WINDOW
xdotool windowfocus --sync "$wid" 2>/dev/null || true

# 1. Start screen: the world lies under a 70 % black veil; the white "click" sits at the centre.
poll 30 1-start shows_click_label || e2e_fail "no white 'click' label at the stage centre"
veiled=$(sess_gray "$SESS_SHOT" "$world")

# 2. The first click takes the veil away.
xdotool mousemove --window "$wid" 795 5 click 1
poll 30 2-running is_light || e2e_fail "the world is still dark after the click"
light=$(sess_gray "$SESS_SHOT" "$world")
# The veil keeps 30 % of the light: allow for rounding in the blend.
((veiled * 100 >= light * 24 && veiled * 100 <= light * 36)) ||
    e2e_fail "the start screen keeps $veiled of the world's light $light, not about 30 %"
e2e_log "start screen: world brightness $veiled under the veil, $light without"
player_at "$SESS_SHOT" "running"

# A fresh, calm world: R rebuilds it, light, with the player and without the summary or the
# arrows of the world before; pressed and looked at in a world that stands still.
fresh_world() { # name
    local arrows
    sess_freeze
    sess_redraw key --window "$wid" r
    sess_snap "$1"
    sess_thaw
    read -r arrows _ _ _ < <(sess_box "$SESS_SHOT" "" "${SESS_ARROW[@]}")
    is_light "$SESS_SHOT" && ((arrows == 0)) && (($(sess_black "$SESS_SHOT" "$summary") < 50)) ||
        e2e_fail "$1: after R the world is dark, or shows an arrow or the summary"
    player_at "$SESS_SHOT" "$1"
}

# 3. Holding a direction key walks the player that way: a way that is open ground ahead, and
# back (sess_walk).
fresh_world 3-fresh
sess_walk 3-walk

# 4. A shot: an arrow leaves toward the clicked point.
fresh_world 4-before-shot
sess_shot 4-shot 1
((SHOT_OFF <= 12)) || e2e_fail "the arrow flies $SHOT_OFF degrees away from the clicked point"

# 5. K in a calm world (the shot may have enraged people who would hunt the player): the world
# darkens until it stands still at about 39 % of its light, and the summary appears at the top left.
fresh_world 5-restart
clear_bg=$(sess_gray "$SESS_SHOT" "$world")
text_fresh=$(sess_black "$SESS_SHOT" "$summary")
xdotool key --window "$wid" k
late=-1
settled() { # two screenshots in a row with the same brightness, at most 45 % of the light
    local now
    now=$(sess_gray "$1" "$world")
    ((now == late && now * 100 <= clear_bg * 45)) && return 0
    late=$now
    sleep 0.4
    return 1
}
poll 60 5-dead settled || e2e_fail "the death fade never comes to rest"
e2e_log "fade: $clear_bg -> $late"
# 31 dead frames of 3 % black each leave about 39 % of the light.
((late * 100 >= clear_bg * 33 && late * 100 <= clear_bg * 45)) ||
    e2e_fail "the final fade keeps $late of $clear_bg, not about 39 %"
text_after=$(sess_black "$SESS_SHOT" "$summary")
e2e_log "summary ink: $text_fresh -> $text_after black pixels"
((text_after > 1000)) || e2e_fail "no summary text at the top left"

# 6. R after the end: light again, the player back and the summary gone.
fresh_world 6-restart

e2e_close_window "$wid"
e2e_wait_exit 30
[ "$E2E_EXIT" = 0 ] || e2e_fail "closing the window ended the game with '$E2E_EXIT'"
e2e_log "play: all checks passed"
