#!/usr/bin/env bash
# Starts the real program (--demo, two simulated scanners, online page open)
# from a copy of the program folder, waits for its main window, takes a
# screenshot, checks --version, and that the simulators end with it. Needs
# DISPLAY.
#   smoke.sh BIN-DIR SCREENSHOT-DIR
set -euo pipefail
# Waits are generous (30 s) so a loaded machine does not fail the test; a
# passing run does not wait for them.
bin="$1"
shots="$2"
mkdir -p "$shots"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$bin/tovarin" "$bin/TovarinCrashReporter" "$bin/tovarin-scanner-sim" "$bin/Config" "$bin/Images" "$bin/Doc" "$work/"

version=$("$work/tovarin" --version)
echo "$version"
[[ "$version" =~ ^Tovarin\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "bad version: $version"; exit 1; }

HOME="$work" "$work/tovarin" --demo --online &
pid=$!
window=""
for _ in $(seq 300); do
  # Only this process's window: other window tests may share the display.
  window=$(xdotool search --all --pid "$pid" --name '^Tovarin V' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "tovarin exited early"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no main window appeared"; exit 1; }
sims=""
for _ in $(seq 300); do
  sims=$(pgrep -P "$pid" -f tovarin-scanner-sim || true)
  [ "$(echo "$sims" | wc -w)" -eq 2 ] && break
  sleep 0.1
done
[ "$(echo "$sims" | wc -w)" -eq 2 ] || { echo "--demo did not start two simulators: $sims"; exit 1; }
sleep 5
title=$(xdotool getwindowname "$window")
echo "window: $title"
import -window root "$shots/demo-online-page.png"
echo "screenshot: $shots/demo-online-page.png"
[ -d "$work/dump" ] && [ -d "$work/tmp" ] || { echo "dump/ and tmp/ were not created"; exit 1; }
kill -0 "$pid" || { echo "tovarin died"; exit 1; }

# A fatal signal leaves a dump and starts the crash reporter in the language
# in use (English here, the shipped default).
kill -SEGV "$pid"
wait "$pid" 2>/dev/null || true
dump=""
for _ in $(seq 300); do
  dump=$(ls "$work"/dump/uTovarin*.dmp 2>/dev/null | head -n 1 || true)
  [ -n "$dump" ] && break
  sleep 0.1
done
[ -n "$dump" ] || { echo "no dump written"; exit 1; }
# The simulators end with Tovarin, even when it crashes.
for sim in $sims; do
  for _ in $(seq 300); do
    state=$(ps -o stat= -p "$sim" 2>/dev/null || true)
    [ -z "$state" ] || [[ "$state" == Z* ]] && break
    sleep 0.1
  done
  [ -z "$state" ] || [[ "$state" == Z* ]] || { echo "simulator $sim outlived tovarin"; exit 1; }
done
echo "dump: $dump"
grep -q '^signal: 11 ' "$dump" || { echo "dump lacks the signal"; cat "$dump"; exit 1; }
grep -q '^language: en$' "$dump" || { echo "dump lacks the language"; cat "$dump"; exit 1; }
reporter=""
for _ in $(seq 300); do
  reporter=""
  for reporter_pid in $(pgrep -f "$work/TovarinCrashReporter" || true); do
    reporter=$(xdotool search --all --pid "$reporter_pid" --name '^Tovarin has stopped$' 2>/dev/null | head -n 1 || true)
    [ -n "$reporter" ] && break
  done
  [ -n "$reporter" ] && break
  sleep 0.1
done
[ -n "$reporter" ] || pkill -f "$work/TovarinCrashReporter" || true
[ -n "$reporter" ] || { echo "the crash reporter did not appear"; exit 1; }
sleep 0.5
import -window root "$shots/crash-reporter.png"
pkill -f "$work/TovarinCrashReporter" || true
echo "crash reporter window shown: $shots/crash-reporter.png"
