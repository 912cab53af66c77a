#!/usr/bin/env bash
# Makes the README's pictures of the demo and the entry form: each program
# runs in its window on a virtual display, is typed into with xdotool, and
# saves its screen with Print Screen, which the renderer draws; then the
# entry form's page in headless Chromium. Writes docs/demo.png,
# docs/entry.png and docs/web.png, with the fonts scripts/install-deps.sh
# installs (the VGA face, unifont for what it lacks or folds).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target fieldbox-demo fieldbox-entry >/dev/null
root=$PWD
work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy

# Runs a program in the scratch folder, types into it, saves its screen as
# docs/$1.png and ends it.
shoot() {
  local name=$1 program=$2 typing=$3
  (cd "$work" && exec "$root/build/release/apps/$program" --window) &
  local pid=$!
  local window
  window=$(xdotool search --sync --pid "$pid" | head -n 1)
  xdotool windowfocus --sync "$window"
  eval "$typing"
  sleep 0.5
  xdotool key Print
  for _ in $(seq 50); do ls "$work"/fieldbox-*.png >/dev/null 2>&1 && break; sleep 0.1; done
  mv "$work"/fieldbox-*.png "$root/docs/$name.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

mkdir -p docs
shoot demo fieldbox-demo \
  'xdotool type --delay 40 "Hello"; xdotool key Num_Lock; xdotool mousemove --window "$window" 420 300'
xdotool key Num_Lock
shoot entry fieldbox-entry \
  'xdotool type --delay 40 "Grace Hopper"; xdotool key Return; xdotool type --delay 40 "2125550199";
   xdotool key Return; xdotool type --delay 40 "12091906"; xdotool key Return; xdotool type --delay 40 "1234.5"'
python3 scripts/readme-web-screenshot.py "$root/build/release/apps/fieldbox-entry" docs/web.png
echo "wrote docs/demo.png, docs/entry.png and docs/web.png"
