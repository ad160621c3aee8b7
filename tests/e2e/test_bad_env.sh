#!/usr/bin/env bash
# The game in a poor environment. Without a display it says so on standard error and ends with
# exit code 1 at once. Without a usable sound device it plays silently. With image and sound files
# missing or corrupt it names each of them on standard error and plays on. Each run that gets a
# window plays a short game (start, conversion, shots, K, R) and must end with exit code 0 when the
# window is closed, with nothing on standard error that looks like a failure beyond what libraries
# print about the machine.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/lib_session.sh" || exit 1
e2e_init "${1:-}"
game=$(cd "$(dirname "$E2E_BIN")" && pwd)/$(basename "$E2E_BIN")

# Regions of the 800x600 stage, as in the session script: the world away from the labels, the
# age label, the summary lines and the middle where the start screen says "click".
world=600x400+190+190
label=150x50+1+4
summary=170x115+1+54
middle=140x60+330+270

# What libraries print about the machine (no sound card, no session bus, a picky PNG decoder).
library_noise='^(ALSA lib |error: XDG_RUNTIME_DIR|libpng (warning|error): |libGL |libEGL |MESA|Xlib: )'
failure_words='error|fail|cannot|can.t|unable|abort|assert|segmentation|sanitizer|terminate|exception|dumped'

# failures FILE [EXPECTED]: the lines of FILE that look like failures, leaving out library noise
# and lines matching the extended regular expression EXPECTED.
failures() {
    grep -Ev "$library_noise" "$1" | { if [ -n "${2:-}" ]; then grep -Ev "$2"; else cat; fi; } |
        grep -Ei "$failure_words" || true
}

# start_game DIR BINARY [VAR=VALUE...]: runs the game from working directory DIR with those
# variables; its output goes to game.stdout and game.stderr in the scratch directory.
start_game() {
    local dir=$1 binary=$2
    shift 2
    (cd "$dir" && exec env "$@" "$binary") >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr" &
    E2E_GAME_PID=$!
}

running() { e2e_game_running || e2e_fail "$run: the game ended by itself during: $1"; }

# until_shown NAME SECONDS CONDITION...: snaps NAME until the shell condition (which reads the
# screenshot as $SESS_SHOT) holds, for up to SECONDS: on a busy machine the game draws late.
until_shown() {
    local name=$1 deadline=$((SECONDS + $2))
    shift 2
    while :; do
        sess_snap "$name"
        eval "$*" && return 0
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# play: a short game in the window of the running game, checked on screenshots, ending with the
# close request and exit code 0.
play() {
    local shot ten gray white ink on after i x y
    e2e_wait_window Tallowmarsh 60
    wid=$E2E_WINDOW
    xdotool windowmove "$wid" 0 0
    sleep 1
    running "start-up"

    sess_snap "$run-1-start"
    white=$(sess_white "$SESS_SHOT" "$middle")
    ((white > 500)) || e2e_fail "$run: no start screen with 'click' ($white white pixels)"

    xdotool mousemove --window "$wid" 795 5 click 1
    until_shown "$run-2-running" 30 '(($(sess_gray "$SESS_SHOT" "$world") > 150))' ||
        e2e_fail "$run: the world is not drawn after the first click"
    ten=$SESS_SHOT
    [ -n "$(sess_player "$ten")" ] || e2e_fail "$run: no player on the screen"
    running "the first click"

    # The conversion circle shows while Space is held and goes at the release, also when the
    # conversion sound cannot play. In a new world: the first click may have fired at somebody.
    xdotool key --window "$wid" r
    until_shown "$run-3-fresh" 30 '(($(sess_gray "$SESS_SHOT" "$world") > 150))' ||
        e2e_fail "$run: the world is not drawn after R"
    sess_conversion "$run-3"
    read -r on _ _ after <<<"$SESS_CIRCLE"
    ((on >= 75)) || e2e_fail "$run: no conversion circle while Space is held ($on %)"
    ((after <= 35)) || e2e_fail "$run: the conversion circle stays after the release ($after %)"
    running "the conversion"

    # Shots in several directions: arrows, their sounds, perhaps a death and angry people.
    for i in "100 100" "700 100" "700 500" "100 500"; do
        read -r x y <<<"$i"
        xdotool mousemove --window "$wid" "$x" "$y" click 1
        sleep 0.6
    done
    running "the shots"

    xdotool key --window "$wid" k
    until_shown "$run-4-dead" 30 '(($(sess_black "$SESS_SHOT" "$summary") > 1000))' ||
        e2e_fail "$run: no summary after K ($(sess_black "$SESS_SHOT" "$summary") black pixels)"
    (($(sess_black "$SESS_SHOT" "$label") > $(sess_black "$ten" "$label") * 3 / 2)) ||
        e2e_fail "$run: the age label does not turn to DEAD"
    running "the death"

    xdotool key --window "$wid" r
    until_shown "$run-5-fresh" 30 '(($(sess_black "$SESS_SHOT" "$summary") < 50 && $(sess_gray "$SESS_SHOT" "$world") > 150))' ||
        e2e_fail "$run: after R the summary stays or the world is dark"
    running "the restart"

    e2e_close_window "$wid"
    e2e_wait_exit 30
    [ "$E2E_EXIT" != timeout ] || e2e_fail "$run: the game did not end within 30 s of the close request"
    [ "$E2E_EXIT" = 0 ] || e2e_fail "$run: closing the window ended the game with exit code $E2E_EXIT"
    cp "$E2E_WORK/game.stderr" "$E2E_WORK/$run.stderr"
    e2e_log "$run: played and closed with exit code 0"
}

# --- no display -------------------------------------------------------------------------------
# Unset, and naming a display where no server listens. Either way: a message, exit code 1, soon.
free_display=""
for n in $(seq 60 99); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        free_display=":$n"
        break
    fi
done
for variant in "unset" "$free_display"; do
    [ -n "$variant" ] || continue
    if [ "$variant" = unset ]; then
        display=(-u DISPLAY)
    else
        display=("DISPLAY=$variant")
    fi
    rc=0
    started=$SECONDS
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${display[@]}" timeout 60 "$game" \
        >"$E2E_WORK/nodisplay.stdout" 2>"$E2E_WORK/nodisplay.stderr" </dev/null || rc=$?
    took=$((SECONDS - started))
    [ "$rc" -ne 124 ] || e2e_fail "DISPLAY $variant: the game hung instead of ending"
    [ "$rc" -eq 1 ] || e2e_fail "DISPLAY $variant: exit code $rc, not 1 (stderr: $(cat "$E2E_WORK/nodisplay.stderr"))"
    grep -Ev "$library_noise" "$E2E_WORK/nodisplay.stderr" | grep -qi "display" ||
        e2e_fail "DISPLAY $variant: no message about the display on stderr: $(cat "$E2E_WORK/nodisplay.stderr")"
    ((took <= 30)) || e2e_fail "DISPLAY $variant: took $took s to give up"
    e2e_log "DISPLAY $variant: exit code 1 after $took s: $(grep -i display "$E2E_WORK/nodisplay.stderr" | tail -n 1)"
done

e2e_start_xvfb

# --- no sound device --------------------------------------------------------------------------
# A driver that does not exist, and ALSA with no device at all (an empty configuration), whatever
# sound hardware the machine has.
: >"$E2E_WORK/no-devices.conf"
run="no-driver"
start_game / "$game" SDL_AUDIODRIVER=nonexistent
play
run="no-alsa-device"
start_game / "$game" SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$E2E_WORK/no-devices.conf"
play
for run in no-driver no-alsa-device; do
    bad=$(failures "$E2E_WORK/$run.stderr")
    [ -z "$bad" ] || e2e_fail "$run: stderr reports failures: $bad"
done

# --- broken assets ----------------------------------------------------------------------------
# A copy of the game beside its own img/ and snd/, started from another directory. Missing,
# random and cut-short files, each of a kind that the game loads in the short game above: trees,
# NPCs and the temple at the start, the conversion sound with the player, the shot sounds at the
# first arrow and the death sound at a death. Two are hostile: a temple picture whose header
# declares 20000x20000 pixels (and holds none of them), which a decoder that trusts it would try
# to set aside gigabytes for, and a shot sound that is a link to /dev/zero, which never ends.
copy=$E2E_WORK/game
mkdir -p "$copy"
cp "$game" "$copy/"
cp -r "$(dirname "$game")/img" "$(dirname "$game")/snd" "$copy/" ||
    e2e_fail "no img/ and snd/ beside $game"
rm "$copy/img/tree1.png" "$copy/snd/death.wav"
head -c 3000 /dev/urandom >"$copy/img/npc.png"
head -c 100 "$(dirname "$game")/img/tree2.png" >"$copy/img/tree2.png"
head -c 5000 /dev/urandom >"$copy/snd/fire1.wav"
head -c 5000 /dev/urandom >"$copy/snd/convert.wav"
printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0\xe3\x70\x46\x39\0\0\0\0IEND\xae\x42\x60\x82' \
    >"$copy/img/temple.png"
ln -sf /dev/zero "$copy/snd/fire0.wav"
broken=(img/tree1.png img/npc.png img/tree2.png img/temple.png snd/death.wav snd/fire0.wav snd/fire1.wav
    snd/convert.wav)
# What the hostile ones must say.
declare -A reason=(
    [img/temple.png]="too large: 20000x20000 pixels, at most 4096 a side"
    [snd/fire0.wav]="not a regular file"
)

run="broken-assets"
start_game / "$copy/$(basename "$game")"
play
for file in "${broken[@]}"; do
    kind=image
    [[ $file == snd/* ]] && kind=sound
    grep -Eq "^Cannot load $kind .*/$file(:|$)" "$E2E_WORK/$run.stderr" ||
        e2e_fail "$run: no line on stderr names the broken $file"
    lines=$(grep -Ec "/$file(:|$)" "$E2E_WORK/$run.stderr")
    [ "$lines" = 1 ] || e2e_fail "$run: $lines lines on stderr name $file, not one"
    if [ -n "${reason[$file]:-}" ]; then
        grep -q "^Cannot load $kind .*/$file: ${reason[$file]}\$" "$E2E_WORK/$run.stderr" ||
            e2e_fail "$run: the line for $file does not say: ${reason[$file]}"
    fi
    e2e_log "$run: $(grep -E "/$file(:|$)" "$E2E_WORK/$run.stderr" | head -n 1)"
done
bad=$(failures "$E2E_WORK/$run.stderr" "^Cannot load (image|sound) .*/($(IFS='|'; echo "${broken[*]}"))(:|$)")
[ -z "$bad" ] || e2e_fail "$run: stderr reports other failures: $bad"

# --- no data beside the game ------------------------------------------------------------------
# Started with no img/ and snd/ beside it: before the lines about each file, one line says what is
# wrong and where the game looked. The window still opens and closes with exit code 0.
bare=$E2E_WORK/bare
mkdir -p "$bare"
cp "$game" "$bare/"
run="no-data"
start_game / "$bare/$(basename "$game")"
e2e_wait_window Tallowmarsh 15
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit 10
[ "$E2E_EXIT" != timeout ] || e2e_fail "$run: the game did not end within 10 s of the close request"
[ "$E2E_EXIT" = 0 ] || e2e_fail "$run: closing the window ended the game with exit code $E2E_EXIT"
first=$(grep -Ev "$library_noise" "$E2E_WORK/game.stderr" | head -n 1)
expected="Game data missing: no img/ and snd/ folders beside the executable, in $(realpath "$bare")/"
[ "$first" = "$expected" ] || e2e_fail "$run: the first line on stderr is '$first', not '$expected'"
[ "$(grep -c "^Game data missing" "$E2E_WORK/game.stderr")" = 1 ] || e2e_fail "$run: the missing data is said more than once"
e2e_log "$run: $first"

e2e_log "bad environment: all checks passed"
