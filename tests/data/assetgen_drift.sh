#!/usr/bin/env bash
# The committed pictures and sounds under data/ are exactly what assetgen makes: runs it into a
# scratch folder and compares every file byte for byte, both ways (a file that only one side has
# is a difference too).
#   assetgen_drift.sh ASSETGEN DATA_DIR
set -u
assetgen=$1
data=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tallowmarsh-assetgen.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

"$assetgen" "$scratch/out" || { echo "FAIL: assetgen ended with exit code $?"; exit 1; }
if ! diff -r "$data" "$scratch/out" >"$scratch/diff"; then
    echo "FAIL: data/ and what assetgen makes differ:"
    cat "$scratch/diff"
    exit 1
fi
echo "$(find "$data" -type f | wc -l) files of data/ are byte for byte what assetgen makes"
