# shellcheck shell=bash
# Measures of a screenshot for the screen script, on top of lib.sh. On a loaded machine every
# process start costs a second or more, so one ImageMagick call takes all the measures of a
# screenshot at once. A region is an ImageMagick geometry, WIDTHxHEIGHT+X+Y, in window pixels.

# screen_measure FILE MEASURE...: one line per measure, in order. A measure is
#   count:REGION:COLOUR  how many pixels of the region have exactly that colour;
#   box:REGION:COLOUR    "w h x y", the bounding box of those pixels in window pixels ("0 0 0 0" for none);
#   gray:REGION          the mean brightness of the region, 0..255;
#   run:REGION:COLOUR    how many pixels of that colour have two more of it right below them (0 when
#                        no column of the region holds three in a row).
screen_measure() {
    local file=$1 measure kind region colour
    shift
    local args=("$file" -alpha off -bordercolor black)
    for measure in "$@"; do
        IFS=: read -r kind region colour <<<"$measure"
        case $kind in
            gray) args+=(\( -clone 0 -crop "$region" +repage -colorspace gray \)) ;;
            count | box) args+=(\( -clone 0 -crop "$region" +repage -fill white -opaque "$colour" -fill black +opaque white \)) ;;
            run) args+=(\( -clone 0 -crop "$region" +repage -fill white -opaque "$colour" -fill black +opaque white
                -virtual-pixel black -morphology Erode Rectangle:1x3 \)) ;;
            *) e2e_fail "screen_measure: unknown measure $measure" ;;
        esac
    done
    # A black border makes the bounding box that of the white pixels, whatever lies in the corners.
    args+=(-delete 0 -border 1 -format '%[fx:mean] %w %h %@\n' info:)
    # (It warns about the bounding box of a region without a pixel of the colour: no box, "0 0 0 0".)
    convert "${args[@]}" 2>/dev/null | awk -v measures="$*" '
        BEGIN { split(measures, m, " ") }
        {
            split(m[NR], part, ":")
            w = $2 - 2; h = $3 - 2
            white = int($1 * $2 * $3 + 0.5)
            if (part[1] == "gray") { print int(255 * $1 * $2 * $3 / (w * h) + 0.5); next }
            if (part[1] != "box") { print white; next }
            split(part[2], g, /[x+]/)
            if (white == 0 || !match($4, /^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$/)) { print "0 0 0 0"; next }
            split($4, b, /[x+]/)
            print b[1], b[2], b[3] - 1 + g[3], b[4] - 1 + g[4]
        }'
}

# screen_poll SECONDS NAME CONDITION: screenshots of the window $wid as NAME.png until the function
# CONDITION, given the screenshot's path, succeeds; SCREEN_SHOT is that screenshot. CONDITION runs
# in this shell, so what it sets stays set. Fails the script with CONDITION's account of the last
# screenshot otherwise.
screen_poll() {
    local seconds=$1 name=$2 condition=$3 end said
    end=$((SECONDS + seconds))
    while true; do
        e2e_screenshot "$wid" "$name"
        SCREEN_SHOT=$E2E_SHOT
        if "$condition" "$SCREEN_SHOT" >"$E2E_WORK/said"; then
            e2e_log "$name: $(cat "$E2E_WORK/said")"
            return 0
        fi
        said=$(cat "$E2E_WORK/said")
        e2e_game_running || e2e_fail "$name: the game ended by itself"
        ((SECONDS < end)) || e2e_fail "$name: not seen within ${seconds}s: $said"
        sleep 0.2
    done
}
