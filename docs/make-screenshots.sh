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
mkdir -p "$data/log"
cat > "$data/log/collection.json" <<'LOG'
{"species":{"1":{"caught":14,"deepest":9.2},"2":{"caught":6,"deepest":7.5},"4":{"caught":9,"deepest":12.8},"5":{"caught":3,"deepest":27.1},"8":{"caught":1,"deepest":48.6},"101":{"caught":2,"deepest":13.0}},"deepest":52.4,"guideDone":true}
LOG
"$bin" --script docs/scripts/catch-log.txt --screenshot docs/catch-log.png --data-dir "$data/log"
"$bin" --script docs/scripts/upgrades.txt --screenshot docs/upgrades.png --data-dir "$data/upgrades"
"$bin" --script docs/scripts/first-round.txt --screenshot docs/first-round.png --data-dir "$data/first"
