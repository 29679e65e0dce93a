#!/usr/bin/env bash
# Starts the built program again and again on a virtual X screen of its own, with a sound server
# and a session bus that take the connection and never answer, and reports how many starts
# painted their window in time. Not part of the test command: it takes a few minutes.
#
#   scripts/start-often.sh [--starts N] [--seconds S] [--answering]
#
# --answering leaves the desktop's own sound server and bus in place. KALEIDRA_BUILD_DIR chooses
# another build folder than build/; the program must be built (scripts/play.sh builds it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KALEIDRA_BUILD_DIR:-$root/build}"
starts=50
seconds=2
silent=1
while [ $# -gt 0 ]; do
  case "$1" in
    --starts) starts="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --answering) silent=0; shift ;;
    *) echo "usage: $0 [--starts N] [--seconds S] [--answering]" >&2; exit 2 ;;
  esac
done
program="$build/bin/kaleidra"
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 1; }
for tool in Xvfb import python3; do
  command -v "$tool" > /dev/null || { echo "$tool is needed" >&2; exit 1; }
done

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display number nobody uses.
display=""
for number in $(seq 200 260); do
  if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then display=":$number"; break; fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

environment=()
if [ "$silent" = 1 ]; then
  # Listening sockets that nobody reads: connections queue, greetings go unanswered.
  python3 -c '
import socket, sys, time
servers = []
for path in sys.argv[1:]:
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.listen(128)
    servers.append(server)
time.sleep(1e9)' "$scratch/pulse" "$scratch/bus" &
  pids+=($!)
  for _ in $(seq 50); do [ -S "$scratch/bus" ] && break; sleep 0.1; done
  environment=(PULSE_SERVER="unix:$scratch/pulse" DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/bus")
fi

# A window that paints shows the empty board's green well inside it.
painted() {
  import -window root -crop 1x1+500+400 -depth 8 txt:- 2> /dev/null | grep -qi '#007F00'
}

shown=0
for start in $(seq "$starts"); do
  home="$scratch/home-$start"
  mkdir -p "$home/runtime"
  chmod 700 "$home/runtime"
  began=$(date +%s%N)
  env "${environment[@]}" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb "$program" --empty > "$home/program.log" 2>&1 &
  pid=$!
  deadline=$((began + seconds * 1000000000))
  # Counted from the start until a look at the screen has come back with the board: the look's
  # own time counts against the program.
  result="late"
  now=$began
  while [ "$now" -lt "$deadline" ]; do
    painted && seen=1 || seen=0
    now=$(date +%s%N)
    if [ "$seen" = 1 ]; then
      [ "$now" -le "$deadline" ] && { result="in time"; shown=$((shown + 1)); }
      break
    fi
  done
  printf 'start %2d: %s (%d ms)\n' "$start" "$result" $(((now - began) / 1000000))
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  # The next start must not see this one's board.
  while painted; do sleep 0.05; done
done
echo "$shown of $starts starts painted their window within $seconds s"
[ "$shown" -eq "$starts" ]
