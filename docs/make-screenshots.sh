#!/usr/bin/env bash
# Remakes the README's screenshots with the release build: ./docs/make-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/app/deepcast
[ -x "$bin" ] || make build >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --screenshot docs/start-screen.png --seconds 2 --data-dir "$data/start"
"$bin" --script docs/scripts/deep-reel-in.txt --screenshot docs/reel-in.png --data-dir "$data/deep"
"$bin" --script docs/scripts/challenge.txt --screenshot docs/challenge.png --data-dir "$data/challenge"
