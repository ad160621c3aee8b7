#!/usr/bin/env bash
# Plays a short game with the real binary under Xvfb and checks what the screen shows: the start
# screen, the first click, walking with W/A/S/D, a shot, the player's death and a restart.
set -euo pipefail
bin=${1:?usage: test_play.sh path/to/tallowmarsh}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

out=${TM_E2E_OUT:-$(mktemp -d)}
mkdir -p "$out"
fail() {
    echo "FAIL: $*" >&2
    echo "screenshots in $out" >&2
    exit 1
}

# Colours that only one picture uses: the player's shirt and the arrow's fletching.
player_colour='#1E5FD8'
arrow_colour='#D02A2A'

brightness() { # r g b -> 0..255
    echo $((($1 + $2 + $3) / 3))
}
# Mean brightness of a small square around (x, y).
area_brightness() { # file x y
    local sum=0 n=0 dx dy
    for dx in -2 0 2; do
        for dy in -2 0 2; do
            # shellcheck disable=SC2046
            sum=$((sum + $(brightness $(pixel "$1" $(($2 + dx)) $(($3 + dy))))))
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

start_xvfb
"$bin" >"$out/stdout.txt" 2>"$out/stderr.txt" &
game=$!
wid=$(wait_window Tallowmarsh)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1

# A corner strip that no tree, house or person starts in: background only.
cx=790
cy=590

# 1. Start screen: the world lies under a 70 % black veil; the white "click" sits at the centre.
shot "$out/1-start.png"
veiled=$(area_brightness "$out/1-start.png" $cx $cy)
white=$(share_above "$out/1-start.png" 120x60+340+270 90%)
((white > 20)) || fail "no white 'click' label at the stage centre (white share $white per mille)"

# 2. The first click takes the veil away.
xdotool mousemove --window "$wid" 795 5 click 1
sleep 0.5
shot "$out/2-running.png"
clear_bg=$(area_brightness "$out/2-running.png" $cx $cy)
((clear_bg > 150)) || fail "the background is still dark after the click ($clear_bg)"
# The veil keeps 30 % of the light: allow for rounding in the blend.
expected=$((clear_bg * 30 / 100))
((veiled >= expected - 8 && veiled <= expected + 8)) ||
    fail "start screen corner $veiled is not about 30 % of the background $clear_bg"
read -r px0 py0 < <(player_centre "$out/2-running.png") || fail "no player on the screen"

# 3. Holding a direction key walks the player that way.
moved=0
for key_dir in "d 1 0" "s 0 1" "a -1 0" "w 0 -1"; do
    read -r key dx dy <<<"$key_dir"
    shot "$out/3-before-$key.png"
    read -r bx by < <(player_centre "$out/3-before-$key.png") || fail "player lost before $key"
    xdotool keydown --window "$wid" "$key"
    sleep 0.5
    xdotool keyup --window "$wid" "$key"
    sleep 0.3
    shot "$out/3-after-$key.png"
    read -r ax ay < <(player_centre "$out/3-after-$key.png") || fail "player lost after $key"
    progress=$(((ax - bx) * dx + (ay - by) * dy))
    echo "key $key: ($bx,$by) -> ($ax,$ay), $progress px along"
    ((progress >= 15)) && moved=$((moved + 1))
done
# A tree or a house may stand in the way of one direction.
((moved >= 3)) || fail "only $moved of 4 direction keys moved the player"

# 4. A shot: an arrow appears and flies. Earlier arrows are gone after their five seconds.
sleep 5
shot "$out/4-before-shot.png"
read -r aw _ _ _ < <(colour_box "$out/4-before-shot.png" "$arrow_colour")
((aw == 0)) || fail "an arrow is on the screen before the shot"
read -r sx sy < <(player_centre "$out/4-before-shot.png") || fail "player lost before the shot"
tx=$((sx < 400 ? sx + 300 : sx - 300))
xdotool mousemove --window "$wid" "$tx" "$sy" click 1
sleep 0.15
shot "$out/4-shot.png"
read -r aw _ ax1 _ < <(colour_box "$out/4-shot.png" "$arrow_colour")
((aw > 0)) || fail "no arrow after the click"
sleep 0.3
shot "$out/4-shot-later.png"
read -r aw2 _ ax2 _ < <(colour_box "$out/4-shot-later.png" "$arrow_colour")
((aw2 > 0 && ax2 != ax1)) || fail "the arrow does not fly ($ax1 -> $ax2)"

# 5. K: the world darkens frame by frame and the summary appears at the top left.
text_before=$(share_below "$out/4-shot-later.png" 220x110+4+52 92%)
xdotool key --window "$wid" k
sleep 0.1
shot "$out/5-dying.png"
sleep 1
shot "$out/5-dead.png"
early=$(area_brightness "$out/5-dying.png" $cx $cy)
late=$(area_brightness "$out/5-dead.png" $cx $cy)
echo "fade: $clear_bg -> $early -> $late"
((late < early && early < clear_bg)) || fail "the death fade does not deepen ($clear_bg, $early, $late)"
# 31 dead frames of 3 % black each leave about 39 % of the light.
expected=$((clear_bg * 39 / 100))
((late >= expected - 10 && late <= expected + 10)) || fail "the final fade $late is not about 39 % of $clear_bg"
text_after=$(share_below "$out/5-dead.png" 220x110+4+52 92%)
echo "summary ink: $text_before -> $text_after per mille"
((text_after > text_before + 20)) || fail "no summary text at the top left"

# 6. R: a fresh world, light again, with the player back.
xdotool key --window "$wid" r
sleep 0.5
shot "$out/6-restart.png"
fresh=$(area_brightness "$out/6-restart.png" $cx $cy)
((fresh > late + 40)) || fail "the fade is still there after R ($fresh)"
player_centre "$out/6-restart.png" | grep -q . || fail "no player after R"
text_fresh=$(share_below "$out/6-restart.png" 220x110+4+52 92%)
((text_fresh < text_after)) || fail "the summary is still shown after R"

close_window "$wid"
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then
    kill "$game"
    fail "the game did not end when its window was closed"
fi
wait "$game" || fail "the game ended with status $?"
echo "play: all checks passed"
