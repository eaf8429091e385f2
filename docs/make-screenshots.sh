#!/usr/bin/env bash
# Remakes the README's screenshots with the release build: ./docs/make-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/app/deepcast
[ -x "$bin" ] || make build >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A player with the longest line and a bigger hook, for the deep dive.
deep_save='{"money":5000,"needleUpgrade":4,"lineUpgrade":20,"reelUpgrade":3,"sound":1.0,"haptic":1.0}'
shot() {  # shot NAME SCRIPT SCREEN [deep]
  mkdir -p "$data/$1"
  if [ "${4:-}" = deep ]; then echo "$deep_save" > "$data/$1/playerFishingData"; fi
  "$bin" --script "docs/scripts/$2" --screen "$3" --screenshot "docs/$1.png" --data-dir "$data/$1" >/dev/null
}
"$bin" --headless --screenshot docs/start-screen.png --seconds 2 --data-dir "$data/start" >/dev/null
shot shallow-dive shallow-dive.txt 540x960
shot deep-dive deep-dive.txt 540x960 deep
shot sale sale.txt 540x960
shot challenge challenge.txt 540x960
shot tablet-dive tablet-dive.txt 768x1024
mkdir -p "$data/catch-log"
cat > "$data/catch-log/collection.json" <<'LOG'
{"species":{"1":{"caught":14,"deepest":9.2},"2":{"caught":6,"deepest":7.5},"4":{"caught":9,"deepest":12.8},"5":{"caught":3,"deepest":27.1},"8":{"caught":1,"deepest":48.6},"101":{"caught":2,"deepest":13.0}},"deepest":52.4,"guideDone":true}
LOG
shot catch-log catch-log.txt 540x960
shot upgrades upgrades.txt 540x960
shot first-round first-round.txt 540x960
echo "docs/*.png remade"
