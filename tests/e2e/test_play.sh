#!/usr/bin/env bash
# Plays a short game with the real binary under Xvfb and checks what the screen shows: the start
# screen, the first click, walking with W/A/S/D, a shot, a restart, the player's death and another
# restart.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "${1:-}"

# Colours that only one picture uses: the player's shirt and the arrow's fletching.
player_colour='#1E5FD8'
arrow_colour='#D02A2A'

brightness() { # "R,G,B" -> 0..255
    local r g b
    IFS=, read -r r g b <<<"$1"
    echo $(((r + g + b) / 3))
}
# Mean brightness of a small square around (x, y).
area_brightness() { # file x y
    local sum=0 n=0 dx dy
    for dx in -2 0 2; do
        for dy in -2 0 2; do
            sum=$((sum + $(brightness "$(e2e_pixel "$1" $(($2 + dx)) $(($3 + dy)))")))
            n=$((n + 1))
        done
    done
    echo $((sum / n))
}
# Bounding box "w h x y" of the pixels of one exact colour; "0 0 0 0" when there are none.
colour_box() { # file colour
    local box
    box=$(convert "$1" -alpha off -fill black +opaque "$2" -format '%@' info: 2>/dev/null || true)
    if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ && ${BASH_REMATCH[1]} -lt 800 ]]; then
        echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
    else
        echo "0 0 0 0"
    fi
}
# Fraction (per mille) of pixels in a region that are nearly white / nearly black.
share_above() { # file geometry threshold%
    convert "$1" -crop "$2" +repage -colorspace gray -threshold "$3" -format '%[fx:int(1000*mean)]' info:
}
share_below() { # file geometry threshold%
    convert "$1" -crop "$2" +repage -colorspace gray -negate -threshold "$3" -format '%[fx:int(1000*mean)]' info:
}
player_centre() { # file -> "x y" or nothing
    local w h x y
    read -r w h x y < <(colour_box "$1" "$player_colour")
    ((w > 0)) && echo "$((x + w / 2)) $((y + h / 2))"
    return 0
}

# Every screenshot is kept as $E2E_WORK/NAME.png (and copied to $E2E_ARTIFACTS when set).
snap() { e2e_screenshot "$wid" "$1"; }
png() { echo "$E2E_WORK/$1.png"; }

e2e_start_xvfb
e2e_start_game
e2e_wait_window Tallowmarsh 15
wid=$E2E_WINDOW
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1

# A corner that no tree, house or person starts in: background only.
cx=790
cy=590

# 1. Start screen: the world lies under a 70 % black veil; the white "click" sits at the centre.
snap 1-start
veiled=$(area_brightness "$(png 1-start)" $cx $cy)
white=$(share_above "$(png 1-start)" 120x60+340+270 90%)
((white > 20)) || e2e_fail "no white 'click' label at the stage centre (white share $white per mille)"

# 2. The first click takes the veil away.
xdotool mousemove --window "$wid" 795 5 click 1
sleep 0.5
snap 2-running
clear_bg=$(area_brightness "$(png 2-running)" $cx $cy)
((clear_bg > 150)) || e2e_fail "the background is still dark after the click ($clear_bg)"
# The veil keeps 30 % of the light: allow for rounding in the blend.
expected=$((clear_bg * 30 / 100))
((veiled >= expected - 8 && veiled <= expected + 8)) ||
    e2e_fail "start screen corner $veiled is not about 30 % of the background $clear_bg"
e2e_log "start screen: corner $veiled under the veil, $clear_bg without; white share $white per mille"
player_centre "$(png 2-running)" | grep -q . || e2e_fail "no player on the screen"

# 3. Holding a direction key walks the player that way.
moved=0
for key_dir in "d 1 0" "s 0 1" "a -1 0" "w 0 -1"; do
    read -r key dx dy <<<"$key_dir"
    snap "3-before-$key"
    read -r bx by < <(player_centre "$(png "3-before-$key")") || e2e_fail "player lost before $key"
    xdotool keydown --window "$wid" "$key"
    sleep 0.5
    xdotool keyup --window "$wid" "$key"
    sleep 0.3
    snap "3-after-$key"
    read -r ax ay < <(player_centre "$(png "3-after-$key")") || e2e_fail "player lost after $key"
    progress=$(((ax - bx) * dx + (ay - by) * dy))
    e2e_log "key $key: ($bx,$by) -> ($ax,$ay), $progress px along"
    ((progress >= 15)) && moved=$((moved + 1))
done
# A tree, a house or a wall may stand in the way of one direction.
((moved >= 3)) || e2e_fail "only $moved of 4 direction keys moved the player"

# 4. A shot: an arrow appears and flies. Earlier arrows are gone after their five seconds.
sleep 5
snap 4-before-shot
read -r aw _ _ _ < <(colour_box "$(png 4-before-shot)" "$arrow_colour")
((aw == 0)) || e2e_fail "an arrow is on the screen before the shot"
read -r sx sy < <(player_centre "$(png 4-before-shot)") || e2e_fail "player lost before the shot"
tx=$((sx < 400 ? sx + 300 : sx - 300))
xdotool mousemove --window "$wid" "$tx" "$sy" click 1
sleep 0.15
snap 4-shot
read -r aw _ ax1 _ < <(colour_box "$(png 4-shot)" "$arrow_colour")
((aw > 0)) || e2e_fail "no arrow after the click"
sleep 0.3
snap 4-shot-later
read -r aw2 _ ax2 _ < <(colour_box "$(png 4-shot-later)" "$arrow_colour")
((aw2 > 0 && ax2 != ax1)) || e2e_fail "the arrow does not fly ($ax1 -> $ax2)"
e2e_log "arrow at x $ax1, then $ax2"

# A fresh, calm world for the end of the game: the shot may have enraged people who would hunt
# the player. R rebuilds the world and it runs on at once.
fresh_world() { # name: R, then a light screen with the player and no summary
    xdotool key --window "$wid" r
    sleep 0.5
    snap "$1"
    local light
    light=$(area_brightness "$(png "$1")" $cx $cy)
    ((light > 150)) || e2e_fail "$1: the screen is dark after R ($light)"
    player_centre "$(png "$1")" | grep -q . || e2e_fail "$1: no player after R"
    text_fresh=$(share_below "$(png "$1")" 220x110+4+52 92%)
}
fresh_world 5-restart
read -r aw _ _ _ < <(colour_box "$(png 5-restart)" "$arrow_colour")
((aw == 0)) || e2e_fail "the old world's arrow is still shown after R"

# 6. K: the world darkens frame by frame and the summary appears at the top left.
xdotool key --window "$wid" k
sleep 0.1
snap 6-dying
sleep 1
snap 6-dead
early=$(area_brightness "$(png 6-dying)" $cx $cy)
late=$(area_brightness "$(png 6-dead)" $cx $cy)
e2e_log "fade: $clear_bg -> $early -> $late"
((late < early && early < clear_bg)) || e2e_fail "the death fade does not deepen ($clear_bg, $early, $late)"
# 31 dead frames of 3 % black each leave about 39 % of the light.
expected=$((clear_bg * 39 / 100))
((late >= expected - 10 && late <= expected + 10)) || e2e_fail "the final fade $late is not about 39 % of $clear_bg"
text_after=$(share_below "$(png 6-dead)" 220x110+4+52 92%)
e2e_log "summary ink: $text_fresh -> $text_after per mille"
((text_after > text_fresh + 20)) || e2e_fail "no summary text at the top left"

# 7. R after the end: light again, the player back and the summary gone.
fresh_world 7-restart
((text_fresh < text_after)) || e2e_fail "the summary is still shown after R"

e2e_close_window "$wid"
e2e_wait_exit 5
[ "$E2E_EXIT" = 0 ] || e2e_fail "closing the window ended the game with '$E2E_EXIT'"
e2e_log "play: all checks passed"
