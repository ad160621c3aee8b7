# shellcheck shell=bash
# Helpers for the session and bad-environment scripts, on top of lib.sh: where the player stands,
# what a region of a screenshot holds, and how two screenshots differ. Every measure is one
# ImageMagick call, so a script can afford many of them.

# The player's hair: a colour no other picture uses. Its box starts at the sprite's top-left corner
# in every living look of the player.
SESS_PLAYER_HAIR='#F2C230'
# The arrow's fletching and tip, colours that only the arrow uses. A small rotated picture drawn
# at a scale may drop single pixels; looking for both colours makes the arrow hard to miss.
SESS_ARROW=('#D02A2A' '#303338')

# sess_box FILE GEOMETRY COLOUR...: prints "w h x y", the bounding box of the pixels of exactly
# these colours inside GEOMETRY ("" for the whole image), in whole-image coordinates; "0 0 0 0"
# when there are none.
sess_box() {
    local file=$1 geometry=$2 box ox=0 oy=0 colour
    shift 2
    local args=(-alpha off -fill '#FF00FF')
    for colour in "$@"; do args+=(-opaque "$colour"); done
    args+=(-fill black +opaque '#FF00FF')
    if [ -n "$geometry" ]; then
        args=(-crop "$geometry" "${args[@]}")
        [[ $geometry =~ \+(-?[0-9]+)\+(-?[0-9]+)$ ]] && ox=${BASH_REMATCH[1]} oy=${BASH_REMATCH[2]}
    fi
    box=$(convert "$file" "${args[@]}" -format '%@' info: 2>/dev/null)
    if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] > 0)); then
        echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} $((BASH_REMATCH[3] + ox)) $((BASH_REMATCH[4] + oy))"
    else
        echo "0 0 0 0"
    fi
}

# The trees' trunks: colours that only these pictures use.
SESS_TRUNKS=('#3E2612' '#6B4322' '#8E5E34')

# sess_player FILE: prints "x y", the top-left corner of the living player's sprite, or nothing.
sess_player() {
    local w h x y
    read -r w h x y < <(sess_box "$1" "" "$SESS_PLAYER_HAIR")
    ((w > 0)) && echo "$x $y"
    return 0
}

# sess_alive FILE: true when the player stands upright; a death turns the sprite on its side.
sess_alive() {
    local w h x y
    read -r w h x y < <(sess_box "$1" "" "$SESS_PLAYER_HAIR")
    ((w > h))
}

# The game runs frames only while its window has the input focus. With the focus on the root
# window the world stands still, so a script can look at it, act on it (keys and clicks are still
# handled) and compare screenshots without anybody moving meanwhile; a window that is mapped anew
# is drawn again without a frame. $wid is the game's window.
sess_root() { xwininfo -root | awk '/Window id:/ { print $4 }'; }
# sess_freeze: the world stands still from the next frame on.
sess_freeze() { xdotool windowfocus --sync "$(sess_root)"; }
# sess_thaw: frames run again.
sess_thaw() { xdotool windowfocus --sync "$wid"; }
# sess_step SECONDS: lets the world run for about that long, then stops it again (one xdotool
# process, so that starting a second one on a busy machine does not add frames).
sess_step() {
    xdotool windowfocus --sync "$wid" sleep "$1" windowfocus --sync "$(sess_root)"
}
# sess_redraw [XDOTOOL COMMAND...]: runs the xdotool command (a key or a click) and at once has the
# still world drawn once more, as it then stands; one xdotool process, so that the game reads the
# key and the redraw together (a conversion sound ends 1.5 s after its key, frames or not). The
# mapped window shows the black of the root window until the game has drawn it.
sess_redraw() {
    local deadline=$((SECONDS + 60))
    xdotool "$@" windowunmap --sync "$wid" windowmap --sync "$wid"
    while :; do
        sess_snap redraw
        (($(sess_gray "$SESS_SHOT" 200x200+300+200) > 10)) && return 0
        ((SECONDS < deadline)) || e2e_fail "the game did not draw its window again within 60 s"
        sleep 0.1
    done
}

# sess_changed NAME BEFORE: snaps NAME until it differs from the screenshot BEFORE (up to 30 s, for
# a still world's redraw on a busy machine); SESS_SHOT is the last one, and the result is false
# when nothing changed.
sess_changed() {
    local name=$1 before=$2 deadline=$((SECONDS + 30))
    while :; do
        sess_snap "$name"
        [ "$(compare -metric AE "$before" "$SESS_SHOT" null: 2>&1)" != 0 ] && return 0
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# sess_conversion NAME: holds Space and releases it in a world that stands still, so the three
# screenshots (before, held, released) differ only by what the conversion drew.
# SESS_CIRCLE = "ON INNER OUTER AFTER": the per cent of directions around the player that changed
# at radius 50, 36 and 64 while Space was held, and at radius 50 after the release.
sess_conversion() {
    local name=$1 before held released px py cx cy on inner outer after
    sess_freeze
    sess_redraw
    sess_snap "$name-before"
    before=$SESS_SHOT
    read -r px py < <(sess_player "$before")
    [ -n "${py:-}" ] || e2e_fail "$name: no player on the screen"
    cx=$((px + 3)).5
    cy=$((py + 5)).5
    sess_redraw keydown --window "$wid" space
    sess_changed "$name-held" "$before" || e2e_fail "$name: holding Space draws nothing"
    held=$SESS_SHOT
    sess_redraw keyup --window "$wid" space
    sess_changed "$name-released" "$held" || e2e_fail "$name: releasing Space changes nothing on the screen"
    released=$SESS_SHOT
    sess_thaw
    read -r on inner outer < <(sess_ring "$before" "$held" "$cx" "$cy" 50 36 64)
    read -r after < <(sess_ring "$before" "$released" "$cx" "$cy" 50)
    e2e_log "$name: circle around ($cx,$cy): radius 50 changed in $on % of directions" \
        "(36: $inner %, 64: $outer %) while Space was held, $after % after the release"
    SESS_CIRCLE="$on $inner $outer $after"
}

# sess_gray FILE GEOMETRY: the mean brightness of the region, 0..255.
sess_gray() {
    convert "$1" -crop "$2" +repage -alpha off -colorspace gray -format '%[fx:int(255*mean+0.5)]' info:
}

# sess_black FILE GEOMETRY: how many pixels of the region are pure black (text ink: the world's
# pictures hold no pure black, and the fill of the death fade never reaches it).
sess_black() {
    convert "$1" -crop "$2" +repage -alpha off -fill white +opaque black -negate -colorspace gray \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# sess_black_diff A B GEOMETRY: how many pixels of the region are pure black in one file and not in
# the other: 0 when both show the same text on whatever background.
sess_black_diff() {
    convert \( "$1" -crop "$3" +repage -alpha off -fill white +opaque black \) \
        \( "$2" -crop "$3" +repage -alpha off -fill white +opaque black \) \
        -compose difference -composite -colorspace gray -format '%[fx:int(mean*w*h+0.5)]' info:
}

# sess_white FILE GEOMETRY: how many pixels of the region are nearly white.
sess_white() {
    convert "$1" -crop "$2" +repage -alpha off -colorspace gray -threshold 90% \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# sess_ring A B CX CY RADIUS [RADIUS...]: for each radius, the per cent of 72 directions around
# (CX, CY) in which some pixel at that distance (within 2 px) differs between A and B by more than
# 6 in any channel. Only directions in which A shows open ground at that distance count: whatever
# stands there may be drawn over the ring, and a ring point outside the image shows nothing. A
# faint outline drawn in B around the centre covers nearly every direction at its own radius and
# few at others.
sess_ring() {
    local a=$1 b=$2 cx=$3 cy=$4
    shift 4
    local reach=$(( $(printf '%s\n' "$@" | sort -n | tail -n 1) + 4 ))
    local left=$((${cx%.*} - reach)) top=$((${cy%.*} - reach)) size=$((2 * reach))
    ((left < 0)) && left=0
    ((top < 0)) && top=0
    local crop="${size}x${size}+${left}+${top}"
    {
        convert "$a" -alpha off -crop "$crop" +repage -depth 8 txt:- | sed 's/^/A /'
        convert "$a" "$b" -alpha off -crop "$crop" +repage -compose difference -composite -depth 8 txt:- |
            sed 's/^/D /'
    } | awk -v cx="$cx" -v cy="$cy" -v left="$left" -v top="$top" -v radii="$*" -v bg="$SESS_BG" '
            BEGIN {
                n = split(radii, r, " "); pi = atan2(0, -1)
                split(bg, g, " "); for (i in g) ground["#" g[i]] = 1
            }
            $2 ~ /^[0-9]/ {
                split($2, p, /[,:]/)
                dx = p[1] + left + 0.5 - cx; dy = p[2] + top + 0.5 - cy
                d = sqrt(dx * dx + dy * dy)
                bin = int((atan2(dy, dx) + pi) / (2 * pi) * 72) % 72
                if ($1 == "A") {
                    if (!(substr($4, 1, 7) in ground)) next
                    for (i = 1; i <= n; i++) if (d >= r[i] - 2 && d <= r[i] + 2) seen[i, bin] = 1
                    next
                }
                gsub(/[()]/, "", $3); split($3, c, ",")
                m = c[1]; if (c[2] > m) m = c[2]; if (c[3] > m) m = c[3]
                if (m <= 6) next
                for (i = 1; i <= n; i++) if (d >= r[i] - 2 && d <= r[i] + 2) hit[i, bin] = 1
            }
            END {
                out = ""
                for (i = 1; i <= n; i++) {
                    k = 0; count = 0
                    for (j = 0; j < 72; j++) {
                        if (!((i, j) in seen)) continue
                        count++
                        if ((i, j) in hit) k++
                    }
                    out = out (i > 1 ? " " : "") (count ? int(100 * k / count) : 0)
                }
                print out
            }'
}

# sess_snap NAME: a screenshot of the game's window ($wid) as $E2E_WORK/NAME.png, path in SESS_SHOT.
sess_snap() {
    e2e_screenshot "$wid" "$1"
    SESS_SHOT=$E2E_SHOT
}

# sess_angle X1 Y1 X2 Y2: the angle in whole degrees (0..180) between two vectors.
sess_angle() {
    awk -v x1="$1" -v y1="$2" -v x2="$3" -v y2="$4" 'BEGIN {
        pi = atan2(0, -1)
        d = atan2(y2, x2) - atan2(y1, x1)
        while (d > pi) d -= 2 * pi
        while (d < -pi) d += 2 * pi
        print int((d < 0 ? -d : d) * 180 / pi + 0.5)
    }'
}

# The colours of the background tile, and the white of the stage that shows between its tiles at
# some scales: a pixel of any other colour belongs to something drawn on it.
SESS_BG='D4DEB4 DCE4BE E7E0C6 E2E6C8 EAE6CC F1EBD6 F6F2E2 FFFFFF'

# sess_ground FILE PX PY SCALE REACH: the window pixels within REACH stage pixels of window pixel
# (PX, PY) in a stage drawn at SCALE that show open ground, one a line as "X Y".
sess_ground() {
    local reach left top
    reach=$(awk -v s="$4" -v r="$5" 'BEGIN { print int(r * s + 12) }')
    left=$(($2 > reach ? $2 - reach : 0))
    top=$(($3 > reach ? $3 - reach : 0))
    convert "$1" -alpha off -crop "$((2 * reach))x$((2 * reach))+${left}+${top}" +repage -depth 8 txt:- |
        awk -v left="$left" -v top="$top" -v bg="$SESS_BG" '
            BEGIN { split(bg, b, " "); for (i in b) ground["#" b[i]] = 1 }
            NR > 1 && substr($3, 1, 7) in ground { split($1, p, /[,:]/); print p[1] + left, p[2] + top }'
}

# sess_aim FILE PX PY SCALE: a point to shoot at, 40 stage pixels from the player whose sprite's
# top-left corner is at window pixel (PX, PY) in a stage drawn at SCALE, for a world that stands
# still. Of sixteen directions it keeps those whose point lies on the stage and whose way is open
# ground as drawn, the player's own pixels aside: 6 pixels to either side up to 65, where the
# arrow is read (trees and houses never move, and an arrow that glanced off one would be read
# wrong), and 12 over the first 30 (so that a person walking by seldom catches the arrow before it
# can be read; one that does only spends the shot). Of those it takes the one that a click read in window pixels instead of stage pixels
# would turn furthest away. Prints "TX TY OX OY OFF": the point in window pixels, the offset in
# stage pixels and how many degrees off a misread click would aim; nothing when no way is open.
sess_aim() {
    sess_ground "$1" "$2" "$3" "$4" 110 | awk -v px="$2" -v py="$3" -v s="$4" '
            { ground[$1, $2] = 1 }
            END {
                pi = atan2(0, -1); sx = px / s + 3.5; sy = py / s + 11 / 3
                for (k = 0; k < 16; k++) {
                    ux = cos(k * pi / 8); uy = sin(k * pi / 8)
                    tx = sx + 40 * ux; ty = sy + 40 * uy
                    if (tx < 10 || ty < 10 || tx > 790 || ty > 590) continue
                    open = 1
                    for (t = 0; t <= 65 && open; t++) {
                        band = t <= 30 ? 12 : 6
                        for (w = -band; w <= band && open; w++) {
                            qx = sx + t * ux - w * uy; qy = sy + t * uy + w * ux
                            # The 7 by 11 pixels of the player itself, and 2 around them: the
                            # corner found from the hair of the player is a whole window pixel.
                            if (qx >= sx - 5.5 && qx < sx + 5.5 && qy >= sy - 17 / 3 && qy < sy + 28 / 3) continue
                            if (!((int(qx * s), int(qy * s)) in ground)) open = 0
                        }
                    }
                    if (!open) continue
                    mx = s * tx - sx; my = s * ty - sy
                    d = atan2(my, mx) - atan2(uy, ux)
                    while (d > pi) d -= 2 * pi
                    while (d < -pi) d += 2 * pi
                    score[k] = (d < 0 ? -d : d) * 180 / pi
                    tgx[k] = tx; tgy[k] = ty; offx[k] = 40 * ux; offy[k] = 40 * uy
                }
                best = -1
                for (k in score) if (best < 0 || score[k] > score[best]) best = k
                if (best < 0) exit
                printf "%d %d %.2f %.2f %d\n", int(s * tgx[best] + 0.5), int(s * tgy[best] + 0.5),
                    offx[best], offy[best], int(score[best] + 0.5)
            }'
}

# The angry NPC's colour: an angry person shoots arrows of its own, which would look like the
# player's.
SESS_ANGRY='#D42020'

# sess_look FILE: what one look at a screenshot of the world needs, in one ImageMagick call:
# LOOK_PLAYER "x y" (the player's top-left corner, empty when none shows), LOOK_DEAD (1 when the
# player lies dead), LOOK_ARROW "w h x y" (the box around every arrow pixel, "0 0 0 0" for none)
# and LOOK_ANGRY (how many pixels of angry people show).
sess_look() {
    local boxes fill=(-fill black +opaque '#FF00FF') colour w h
    local arrow=(-fill '#FF00FF')
    for colour in "${SESS_ARROW[@]}"; do arrow+=(-opaque "$colour"); done
    boxes=$(convert "$1" -alpha off \
        \( -clone 0 -fill '#FF00FF' -opaque "$SESS_PLAYER_HAIR" "${fill[@]}" -format '%@ ' -write info: +delete \) \
        \( -clone 0 "${arrow[@]}" "${fill[@]}" -format '%@ ' -write info: +delete \) \
        \( -clone 0 -fill white -opaque "$SESS_ANGRY" -fill black +opaque white -colorspace gray \
        -format '%[fx:int(mean*w*h+0.5)]' -write info: +delete \) null: 2>/dev/null)
    read -r LOOK_PLAYER LOOK_ARROW LOOK_ANGRY <<<"$boxes"
    LOOK_PLAYER=$(sess_box_words "$LOOK_PLAYER")
    LOOK_ARROW=$(sess_box_words "$LOOK_ARROW")
    # The cap is wider than tall on a living player; a death lays the sprite on its side.
    read -r w h _ <<<"$LOOK_PLAYER"
    LOOK_DEAD=$((w > 0 && w <= h))
    [[ $LOOK_PLAYER == "0 0 0 0" ]] && LOOK_PLAYER="" || LOOK_PLAYER=${LOOK_PLAYER#* * }
    return 0
}

# sess_box_words BOX: ImageMagick's "WxH+X+Y" as "w h x y", "0 0 0 0" for an empty box.
sess_box_words() {
    if [[ $1 =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] > 0)); then
        echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
    else
        echo "0 0 0 0"
    fi
}

# sess_shot NAME SCALE: in the window drawn at SCALE, fires an arrow 40 stage pixels beside the
# player and reads the direction it leaves in. Every look and click happens in a world that stands
# still (see sess_freeze); between looks the world runs for a few frames.
# - The way: one with open ground ahead (sess_aim); while there is none, the world runs on for a
#   moment, and after four such moments R gives a new one. A world with an angry person in it (whose
#   arrows would look like the player's), or in which such a person has killed the player, is
#   replaced by R too. Where to shoot is chosen before anything is read.
# - The click: only with no arrow on the screen, and once the player has stood on the same spot
#   while the world ran (the arrow takes on its shooter's velocity). A click does nothing until the
#   player's shot timer has run out, so it is repeated, aimed anew, until an arrow shows.
# - The reading: the arrow's place, relative to where the player has moved since the click, taken
#   while it is between 15 and 65 stage pixels out, inside the open ground that was checked: the
#   last sighting there, at 25 pixels or more if it is seen that far. A shot whose arrow is never
#   seen there (it flew further than that between two looks), which shows more than one arrow, or
#   whose shooter was pushed by more than two pixels, gives no reading: the next shot does.
# SHOT_OFF is how many degrees off the clicked point the arrow flew.
sess_shot() {
    local name=$1 scale=$2 look plan tx="" ty ox oy off aw ah ax ay dist angle="" reading=""
    local waits=0 last="" click_px click_py previous="" idle=0 most moved before=""
    most=$(awk -v s="$scale" 'BEGIN { print int(14 * s + 0.999) }')
    sess_freeze
    for look in $(seq 1 250); do
        sess_snap "$name-look$look"
        sess_look "$SESS_SHOT"
        [ -n "$LOOK_PLAYER" ] || e2e_fail "$name: no player on the screen"
        if ((LOOK_DEAD)); then
            # Somebody this world angered shot the player: a reading already taken stands; without
            # one, R gives a new world.
            [ -n "$reading" ] && break
            e2e_log "$name: the player was killed in this world; R for another"
            sess_redraw key --window "$wid" r
            tx="" last="" previous="" idle=0
            continue
        fi
        read -r PX PY <<<"$LOOK_PLAYER"
        read -r aw ah ax ay <<<"$LOOK_ARROW"
        if [ -n "$tx" ]; then
            # A click went out: read its arrow, or find that it gave none to read.
            moved=$(((PX - click_px) * (PX - click_px) + (PY - click_py) * (PY - click_py)))
            if ((aw > 0 && aw <= most && ah <= most && moved <= 4)); then
                # Where the arrow is, seen from where the player stands now (the arrow also carries
                # the velocity the player had at the click, and the player moved with it), as its
                # distance from where it left in stage pixels and its angle off the aim.
                read -r dist angle < <(awk -v ax="$ax" -v aw="$aw" -v ay="$ay" -v ah="$ah" -v px="$PX" -v py="$PY" \
                    -v cpx="$click_px" -v cpy="$click_py" -v s="$scale" -v ox="$ox" -v oy="$oy" 'BEGIN {
                        pi = atan2(0, -1)
                        dx = ax + aw / 2 - (px - cpx) - (cpx + 3.5 * s)
                        dy = ay + ah / 2 - (py - cpy) - (cpy + 11 / 3 * s)
                        d = atan2(dy, dx) - atan2(oy, ox)
                        while (d > pi) d -= 2 * pi
                        while (d < -pi) d += 2 * pi
                        print int(sqrt(dx * dx + dy * dy) / s), int((d < 0 ? -d : d) * 180 / pi + 0.5) }')
                if ((dist >= 15 && dist <= 65)); then
                    reading="the arrow is at ($ax,$ay) ${aw}x$ah, $dist px out, $angle deg off the aim"
                    ((dist >= 25)) && break
                fi
                if ((dist <= 65)); then
                    sess_step 0.02
                    continue
                fi
            fi
            [ -n "$reading" ] && break
            if ((aw == 0)) && [ "$(compare -metric AE "$before" "$SESS_SHOT" null: 2>&1)" = 0 ] && ((++idle < 5)); then
                # No frame has run since the click: its arrow, if any, is not drawn yet.
                sess_step 0.02
                continue
            fi
            idle=0
            if ((aw > 0)); then
                e2e_log "$name: no reading of this shot (arrow ${aw}x$ah at ($ax,$ay), the player moved" \
                    "$moved px^2 since the click)"
            fi
            # No reading: no arrow yet (the shot timer had not run out), or none to be read.
            tx=""
        fi
        if ((aw > 0)); then
            # An arrow still flies (for at most five seconds): aim once it is gone.
            sess_step 1
            continue
        fi
        if ((LOOK_ANGRY > 0)); then
            e2e_log "$name: somebody is angry in this world; R for a calm one"
            sess_redraw key --window "$wid" r
            last="" previous=""
            continue
        fi
        # The arrow takes on its shooter's velocity: aim only once the player has stood on the
        # same spot while the world ran (a look that shows no change at all may have come before
        # any frame ran; a world that stays unchanged for several looks stands still indeed).
        if [ "$last" != "$PX $PY" ]; then
            last="$PX $PY" previous=$SESS_SHOT idle=0
            sess_step 0.2
            continue
        fi
        if [ "$(compare -metric AE "$previous" "$SESS_SHOT" null: 2>&1)" = 0 ] && ((++idle < 5)); then
            sess_step 0.2
            continue
        fi
        previous=$SESS_SHOT idle=0
        plan=$(sess_aim "$SESS_SHOT" "$PX" "$PY" "$scale")
        if [ -z "$plan" ]; then
            waits=$((waits + 1))
            if ((waits % 4 == 0)); then
                e2e_log "$name: no open way around the player at ($PX,$PY) in this world; R for another"
                sess_redraw key --window "$wid" r
                last=""
                continue
            fi
            sess_step 0.3
            continue
        fi
        read -r tx ty ox oy off <<<"$plan"
        before=$SESS_SHOT
        click_px=$PX
        click_py=$PY
        xdotool mousemove --window "$wid" "$tx" "$ty" click 1
        sess_step 0.02
    done
    sess_thaw
    [ -n "$reading" ] || e2e_fail "$name: no arrow could be read after the clicks"
    e2e_log "$name: clicked window ($tx,$ty); $reading (a misread click would be $off deg off)"
    SHOT_OFF=$angle
}

# sess_open_ways FILE PX PY SCALE: of the walking keys d, s, a and w, those whose way is open ground
# as drawn for 40 stage pixels ahead of the player (in a band 4 pixels wider than the player on
# each side): trees, houses and walls never move, so a person may briefly be in the way but no
# obstacle is.
sess_open_ways() {
    sess_ground "$1" "$2" "$3" "$4" 60 | awk -v px="$2" -v py="$3" -v s="$4" '
            { ground[$1, $2] = 1 }
            END {
                x0 = px / s; y0 = py / s; out = ""
                split("d 1 0 s 0 1 a -1 0 w 0 -1", k, " ")
                for (i = 1; i <= 12; i += 3) {
                    dx = k[i + 1]; dy = k[i + 2]; open = 1
                    # The box the player sweeps, 4 pixels wider on each side.
                    x1 = dx > 0 ? x0 + 7 : (dx < 0 ? x0 - 40 : x0 - 4)
                    x2 = dx > 0 ? x0 + 47 : (dx < 0 ? x0 : x0 + 11)
                    y1 = dy > 0 ? y0 + 11 : (dy < 0 ? y0 - 40 : y0 - 4)
                    y2 = dy > 0 ? y0 + 51 : (dy < 0 ? y0 : y0 + 15)
                    if (x1 < 0 || y1 < 0 || x2 > 800 || y2 > 600) open = 0
                    for (x = x1; x < x2 && open; x++)
                        for (y = y1; y < y2 && open; y++) {
                            if (!((int(x * s), int(y * s)) in ground)) open = 0
                        }
                    if (open) out = out (out == "" ? "" : " ") k[i]
                }
                print out
            }'
}

# sess_pick_ways NAME: SESS_WAYS = a walking key whose way is open ground ahead of the player
# (sess_open_ways) and then the opposite key, which walks back over ground just crossed. The way is
# found in a world that stands still; while none is open the world runs on for a moment, and after
# ten such moments R gives a new one. The world runs again afterwards.
sess_pick_ways() {
    local look found
    SESS_WAYS=""
    for look in $(seq 1 30); do
        sess_freeze
        sess_snap "$1-look$look"
        found=$(sess_player "$SESS_SHOT")
        [ -n "$found" ] || e2e_fail "$1: no player on the screen"
        read -r PX PY <<<"$found"
        SESS_WAYS=$(sess_open_ways "$SESS_SHOT" "$PX" "$PY" 1 |
            awk '{ split("d a s w a d w s", o, " "); for (i = 1; i < 8; i += 2) if (o[i] == $1) print $1, o[i + 1] }')
        [ -n "$SESS_WAYS" ] && break
        SESS_WAYS=""
        ((look % 10 == 0)) && sess_redraw key --window "$wid" r
        sess_step 0.3
    done
    sess_thaw
    [ -n "$SESS_WAYS" ] || e2e_fail "$1: no open way around the player in 30 looks"
    e2e_log "$1: the player at ($PX,$PY) walks $SESS_WAYS"
}

# sess_walk NAME: holding a key whose way is open walks the player at least 15 pixels that way,
# and holding the opposite key walks it back (sess_pick_ways); a person in the way may hold it up
# for a moment, never for 30 s.
sess_walk() {
    local key dx dy bx by along deadline found
    sess_pick_ways "$1"
    for key in $SESS_WAYS; do
        case $key in d) dx=1 dy=0 ;; s) dx=0 dy=1 ;; a) dx=-1 dy=0 ;; w) dx=0 dy=-1 ;; esac
        bx=$PX by=$PY along=0
        xdotool keydown --window "$wid" "$key"
        deadline=$((SECONDS + 30))
        while ((along < 15 && SECONDS < deadline)); do
            sleep 0.1
            sess_snap "$1-$key"
            found=$(sess_player "$SESS_SHOT")
            [ -n "$found" ] || e2e_fail "$1: no player on the screen after $key"
            read -r PX PY <<<"$found"
            along=$(((PX - bx) * dx + (PY - by) * dy))
        done
        xdotool keyup --window "$wid" "$key"
        e2e_log "$1: key $key: ($bx,$by) -> ($PX,$PY), $along px along"
        ((along >= 15)) || e2e_fail "$1: holding $key walked the player only $along px along an open way"
        sleep 0.3
        sess_snap "$1-$key-stopped"
        found=$(sess_player "$SESS_SHOT")
        [ -n "$found" ] || e2e_fail "$1: no player on the screen after $key"
        read -r PX PY <<<"$found"
    done
}
