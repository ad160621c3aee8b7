#!/usr/bin/env bash
# A developer's tool, not run by CTest: starts the game COUNT times under one private X server and
# closes its window each time at a moment when a sound is about to end, then counts the exit codes.
# Every close must end the game with exit code 0.
#   tests/e2e/close-repeat.sh build/tallowmarsh [COUNT]
# The closes take turns: at once after the window shows (the start-up sound-free path), while the
# conversion sound (about 1.5 s) nears its end with Space held, and right after a shot while its
# sound plays. The moment is jittered so that the close and the sound's end cross each other.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "${1:-}"
count=${2:-200}

e2e_start_xvfb

ok=0
bad=0
kinds=(at-once conversion shot)
declare -A per_kind_ok=() per_kind_bad=()
for kind in "${kinds[@]}"; do per_kind_ok[$kind]=0 per_kind_bad[$kind]=0; done

# jitter FROM TO: a random delay in seconds between FROM and TO (both in milliseconds).
jitter() { awk -v a="$1" -v b="$2" -v r="$RANDOM" 'BEGIN { printf "%.3f\n", (a + (b - a) * r / 32767) / 1000 }'; }

for i in $(seq 1 "$count"); do
    kind=${kinds[$(((i - 1) % 3))]}
    e2e_start_game
    e2e_wait_window Tallowmarsh 60
    wid=$E2E_WINDOW
    case $kind in
        at-once)
            sleep "$(jitter 0 300)"
            ;;
        conversion)
            # The first click starts the game; Space starts the conversion sound, which resolves
            # the conversion when it ends about 1.5 s later: close around that moment.
            xdotool mousemove --window "$wid" 795 5 click 1
            sleep 0.2
            xdotool keydown --window "$wid" space
            sleep "$(jitter 1300 1700)"
            ;;
        shot)
            # The starting click fires at once; the fire sounds are short.
            xdotool mousemove --window "$wid" 400 300 click 1
            sleep "$(jitter 0 400)"
            ;;
    esac
    e2e_close_window "$wid"
    e2e_wait_exit 10
    if [ "$E2E_EXIT" = 0 ]; then
        ok=$((ok + 1))
        per_kind_ok[$kind]=$((per_kind_ok[$kind] + 1))
    else
        bad=$((bad + 1))
        per_kind_bad[$kind]=$((per_kind_bad[$kind] + 1))
        e2e_log "close $i ($kind): exit code $E2E_EXIT; stderr:"
        sed 's/^/    /' "$E2E_WORK/game.stderr" >&2
        if [ "$E2E_EXIT" = timeout ]; then
            kill "$E2E_GAME_PID" 2>/dev/null
            wait "$E2E_GAME_PID" 2>/dev/null
            E2E_GAME_PID=""
        fi
    fi
done
for kind in "${kinds[@]}"; do
    echo "$kind: ${per_kind_ok[$kind]} exit 0, ${per_kind_bad[$kind]} other"
done
echo "closes: $ok passed, $bad failed"
((bad == 0))
