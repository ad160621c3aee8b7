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

# The trees' trunks, the dead NPC and the angry NPC: colours that only these pictures use.
SESS_TRUNKS=('#3E2612' '#6B4322' '#8E5E34')
SESS_HIT=('#505050' '#7A7A7A' '#D42020')

# sess_count FILE COLOUR...: how many pixels have exactly one of these colours.
sess_count() {
    local file=$1 colour
    shift
    local args=(-alpha off -fill white)
    for colour in "$@"; do args+=(-opaque "$colour"); done
    convert "$file" "${args[@]}" -fill black +opaque white -colorspace gray -format '%[fx:int(mean*w*h+0.5)]' info:
}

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

# sess_conversion NAME: in a fresh, calm world (R) holds Space for a moment and releases it.
# SESS_CIRCLE = "ON INNER OUTER AFTER": the per cent of directions around the player that changed
# at radius 50, 36 and 64 while Space was held, and at radius 50 after the release. A conversion
# that reaches several people enrages all but the first, and they may shoot the player at once; a
# try in which the player dies (the fade then changes every pixel) is repeated, up to three times.
sess_conversion() {
    local name=$1 try before held released px py cx cy on inner outer after
    for try in 0 1 2; do
        xdotool key --window "$wid" r
        sleep 0.5
        sess_snap "$name-before$try"
        before=$SESS_SHOT
        read -r px py < <(sess_player "$before")
        [ -n "${py:-}" ] || e2e_fail "$name: no player after R"
        cx=$((px + 3)).5
        cy=$((py + 5)).5
        xdotool keydown --window "$wid" space
        sleep 0.25
        sess_snap "$name-held$try"
        held=$SESS_SHOT
        xdotool keyup --window "$wid" space
        sleep 0.15
        sess_snap "$name-released$try"
        released=$SESS_SHOT
        if ! sess_alive "$released"; then
            e2e_log "$name: the conversion enraged somebody who shot the player; trying again"
            continue
        fi
        read -r on inner outer < <(sess_ring "$before" "$held" "$cx" "$cy" 50 36 64)
        read -r after < <(sess_ring "$before" "$released" "$cx" "$cy" 50)
        e2e_log "$name: circle around ($cx,$cy): radius 50 changed in $on % of directions" \
            "(36: $inner %, 64: $outer %) while Space was held, $after % after the release"
        SESS_CIRCLE="$on $inner $outer $after"
        return 0
    done
    e2e_fail "$name: the player was shot in every try"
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
# 6 in any channel; directions whose ring point lies outside the image do not count. A faint
# outline drawn in B around the centre covers nearly every direction at its own radius and few at
# others.
sess_ring() {
    local a=$1 b=$2 cx=$3 cy=$4
    shift 4
    local reach=$(( $(printf '%s\n' "$@" | sort -n | tail -n 1) + 4 ))
    local width height
    read -r width height < <(convert "$a" -format "%w %h" info:)
    local left=$((${cx%.*} - reach)) top=$((${cy%.*} - reach)) size=$((2 * reach))
    ((left < 0)) && left=0
    ((top < 0)) && top=0
    convert "$a" "$b" -alpha off -crop "${size}x${size}+${left}+${top}" +repage \
        -compose difference -composite -depth 8 txt:- |
        awk -v cx="$cx" -v cy="$cy" -v left="$left" -v top="$top" -v radii="$*" -v width="$width" -v height="$height" '
            BEGIN { n = split(radii, r, " "); pi = atan2(0, -1) }
            NR > 1 {
                split($1, p, /[,:]/)
                gsub(/[()]/, "", $2); split($2, c, ",")
                m = c[1]; if (c[2] > m) m = c[2]; if (c[3] > m) m = c[3]
                if (m <= 6) next
                dx = p[1] + left + 0.5 - cx; dy = p[2] + top + 0.5 - cy
                d = sqrt(dx * dx + dy * dy)
                bin = int((atan2(dy, dx) + pi) / (2 * pi) * 72) % 72
                for (i = 1; i <= n; i++) if (d >= r[i] - 2 && d <= r[i] + 2) hit[i, bin] = 1
            }
            END {
                out = ""
                for (i = 1; i <= n; i++) {
                    k = 0; seen = 0
                    for (j = 0; j < 72; j++) {
                        a = (j + 0.5) / 72 * 2 * pi - pi
                        x = cx + r[i] * cos(a); y = cy + r[i] * sin(a)
                        if (x < 0 || y < 0 || x >= width || y >= height) continue
                        seen++
                        if ((i, j) in hit) k++
                    }
                    out = out (i > 1 ? " " : "") (seen ? int(100 * k / seen) : 0)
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

# The colours of the background tile: a pixel of any other colour belongs to something drawn on it.
SESS_BG='D4DEB4 DCE4BE E7E0C6 E2E6C8 EAE6CC F1EBD6 F6F2E2'

# sess_aim FILE PX PY SCALE: a point to shoot at, 40 stage pixels from the player whose sprite's
# top-left corner is at window pixel (PX, PY) in a stage drawn at SCALE. Of eight directions it
# keeps those whose point lies on the stage and whose first 65 pixels, the player's own aside, are
# open ground (an arrow that hits somebody at once shows nothing, and a killing makes the others
# angry), and takes the one that a click read in window pixels instead of stage pixels would turn
# furthest away (the closer the point, the further off such a click turns). Prints
# "TX TY OX OY OFF": the point in window pixels, the offset in stage pixels and how many degrees
# off a misread click would aim; nothing when no direction is open.
sess_aim() {
    local file=$1 px=$2 py=$3 scale=$4 reach left top
    reach=$(awk -v s="$scale" 'BEGIN { print int(110 * s + 12) }')
    left=$((px > reach ? px - reach : 0))
    top=$((py > reach ? py - reach : 0))
    convert "$file" -alpha off -crop "$((2 * reach))x$((2 * reach))+${left}+${top}" +repage -depth 8 txt:- |
        awk -v px="$px" -v py="$py" -v s="$scale" -v left="$left" -v top="$top" \
            -v bg="$SESS_BG" '
            BEGIN { split(bg, b, " "); for (i in b) ground["#" b[i]] = 1 }
            NR > 1 { split($1, p, /[,:]/); colour[p[1] + left, p[2] + top] = substr($3, 1, 7) }
            END {
                pi = atan2(0, -1); sx = px / s + 3.5; sy = py / s + 11 / 3
                for (k = 0; k < 8; k++) {
                    ux = cos(k * pi / 4); uy = sin(k * pi / 4)
                    tx = sx + 40 * ux; ty = sy + 40 * uy
                    if (tx < 10 || ty < 10 || tx > 790 || ty > 590) continue
                    open = 1
                    for (t = 0; t <= 65 && open; t++)
                        for (w = -6; w <= 6 && open; w++) {
                            qx = sx + t * ux - w * uy; qy = sy + t * uy + w * ux
                            # The 7 by 11 pixels of the player itself.
                            if (qx >= sx - 3.5 && qx < sx + 3.5 && qy >= sy - 11 / 3 && qy < sy + 22 / 3) continue
                            x = int(qx * s); y = int(qy * s)
                            if (!((x, y) in colour) || !(colour[x, y] in ground)) open = 0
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
