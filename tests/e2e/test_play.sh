#!/usr/bin/env bash
# Plays a short game with the real binary under Xvfb and checks what the screen shows: the start
# screen, the first click, walking with W/A/S/D, a restart and a shot, the player's death and a
# last restart.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "${1:-}"

# Colours that only one picture uses: the player's shirt and the arrow's fletching.
player_colour='#1E5FD8'
arrow_colour='#D02A2A'

# Mean brightness (0..255) of the 5 by 5 square around (x, y).
area_brightness() { # file x y
    convert "$1" -crop "5x5+$(($2 - 2))+$(($3 - 2))" +repage -colorspace gray -format '%[fx:int(255*mean)]' info:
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

# The game runs in real time: on a busy machine it draws fewer frames a second. Every check
# therefore takes screenshots until what it waits for shows, or its time is up.
# poll SECONDS NAME CHECK: snap NAME, run CHECK with the file, again every 0.1 s until CHECK succeeds.
poll() {
    local deadline=$((SECONDS + $1)) name=$2
    shift 2
    while :; do
        snap "$name"
        "$@" "$(png "$name")" && return 0
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
corner() { area_brightness "$1" $cx $cy; }
is_light() { (($(corner "$1") > 150)); }
shows_click_label() { (($(share_above "$1" 120x60+340+270 90%) > 20)); }
shows_player() { player_centre "$1" | grep -q .; }
shows_arrow() {
    local w
    read -r w _ _ _ < <(colour_box "$1" "$arrow_colour")
    ((w > 0))
}

e2e_start_xvfb
e2e_start_game
e2e_wait_window Tallowmarsh 15
wid=$E2E_WINDOW
xdotool windowfocus --sync "$wid" 2>/dev/null || true

# A corner that no tree, house or person starts in: background only.
cx=790
cy=590

# 1. Start screen: the world lies under a 70 % black veil; the white "click" sits at the centre.
poll 10 1-start shows_click_label || e2e_fail "no white 'click' label at the stage centre"
veiled=$(corner "$(png 1-start)")

# 2. The first click takes the veil away.
xdotool mousemove --window "$wid" 795 5 click 1
poll 5 2-running is_light || e2e_fail "the background is still dark after the click"
clear_bg=$(corner "$(png 2-running)")
# The veil keeps 30 % of the light: allow for rounding in the blend.
expected=$((clear_bg * 30 / 100))
((veiled >= expected - 8 && veiled <= expected + 8)) ||
    e2e_fail "start screen corner $veiled is not about 30 % of the background $clear_bg"
e2e_log "start screen: corner $veiled under the veil, $clear_bg without"
shows_player "$(png 2-running)" || e2e_fail "no player on the screen"

# 3. Holding a direction key walks the player that way.
moved=0
for key_dir in "d 1 0" "s 0 1" "a -1 0" "w 0 -1"; do
    read -r key dx dy <<<"$key_dir"
    snap "3-before-$key"
    read -r bx by < <(player_centre "$(png "3-before-$key")") || e2e_fail "player lost before $key"
    walked() {
        local ax ay
        read -r ax ay < <(player_centre "$1") || return 1
        progress=$(((ax - bx) * dx + (ay - by) * dy))
        ((progress >= 15))
    }
    progress=0
    xdotool keydown --window "$wid" "$key"
    poll 3 "3-after-$key" walked && moved=$((moved + 1))
    xdotool keyup --window "$wid" "$key"
    e2e_log "key $key: $progress px along"
done
# A tree, a house or a wall may stand in the way of one direction.
((moved >= 3)) || e2e_fail "only $moved of 4 direction keys moved the player"

# A fresh, calm world: R rebuilds it and it runs on at once, light, with the player and without
# the summary or the arrows of the world before.
fresh_world() { # name
    xdotool key --window "$wid" r
    poll 5 "$1" is_light || e2e_fail "$1: the screen is dark after R"
    shows_player "$(png "$1")" || e2e_fail "$1: no player after R"
    shows_arrow "$(png "$1")" && e2e_fail "$1: an arrow of the old world is still shown"
    text_fresh=$(share_below "$(png "$1")" 220x110+4+52 92%)
}

# 4. A shot: an arrow appears and flies. The new player's first shot timer may still run, so the
# click is repeated until an arrow leaves.
fresh_world 4-before-shot
read -r sx sy < <(player_centre "$(png 4-before-shot)") || e2e_fail "player lost before the shot"
tx=$((sx < 400 ? sx + 300 : sx - 300))
fired=0
for _ in $(seq 20); do
    xdotool mousemove --window "$wid" "$tx" "$sy" click 1
    if poll 1 4-shot shows_arrow; then
        fired=1
        break
    fi
    sleep 0.2
done
((fired)) || e2e_fail "no arrow after the clicks"
read -r _ _ ax1 _ < <(colour_box "$(png 4-shot)" "$arrow_colour")
flew() {
    local w x
    read -r w _ x _ < <(colour_box "$1" "$arrow_colour")
    # Moved, ended in someone, or already clear of the shooter (a tree in the way stops it dead).
    ((w == 0 || x != ax1 || (x - sx) * (x - sx) > 100))
}
poll 3 4-shot-later flew || e2e_fail "the arrow does not fly"
e2e_log "arrow at x $ax1, then $(colour_box "$(png 4-shot-later)" "$arrow_colour")"

# 5. K in a calm world (the shot may have enraged people who would hunt the player): the world
# darkens frame by frame until it stands still, and the summary appears at the top left.
fresh_world 5-restart
xdotool key --window "$wid" k
snap 5-dying
early=$(corner "$(png 5-dying)")
late=$early
settled() { # two screenshots in a row with the same corner
    local now
    now=$(corner "$1")
    ((now == late)) && return 0
    late=$now
    return 1
}
sleep 0.3
poll 10 5-dead settled || e2e_fail "the death fade never comes to rest"
e2e_log "fade: $clear_bg -> $early -> $late"
((late < early && early < clear_bg)) || e2e_fail "the death fade does not deepen ($clear_bg, $early, $late)"
# 31 dead frames of 3 % black each leave about 39 % of the light.
expected=$((clear_bg * 39 / 100))
((late >= expected - 10 && late <= expected + 10)) || e2e_fail "the final fade $late is not about 39 % of $clear_bg"
text_after=$(share_below "$(png 5-dead)" 220x110+4+52 92%)
e2e_log "summary ink: $text_fresh -> $text_after per mille"
((text_after > text_fresh + 20)) || e2e_fail "no summary text at the top left"

# 6. R after the end: light again, the player back and the summary gone.
fresh_world 6-restart
((text_fresh < text_after)) || e2e_fail "the summary is still shown after R"

e2e_close_window "$wid"
e2e_wait_exit 5
[ "$E2E_EXIT" = 0 ] || e2e_fail "closing the window ended the game with '$E2E_EXIT'"
e2e_log "play: all checks passed"
