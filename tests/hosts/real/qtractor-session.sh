#!/usr/bin/env bash
# Plays the VST2 library in Debian's qtractor, which hosts VST2 with its own code, unattended: a
# virtual X server with a small window manager (openbox), JACK's dummy driver, and qtractor with
# the test's own stand-in for the ALSA sequencer preloaded (qtractor-seq.c beside this script,
# built here: without a sound card there is no /dev/snd/seq, and qtractor starts no engine without
# it). The script writes a session of one audio track playing 10 s of pink noise (made by sox)
# through the plug-in and runs qtractor twice, driving its GUI as a user would (xdotool):
#   1. the session as written, the plug-in at its defaults: the plug-in's library must be in the
#      process's maps; the plug-in's editor is opened from the track's plug-in list, must appear at
#      its 800 x 320 and be painted (many colours; kept as qtractor-editor-1.png); the "Squash" knob
#      is dragged to its lowest with the mouse, the master bus exported in freewheel (qtractor's
#      default 16-bit WAV; the editor after it as qtractor-editor-1-exported.png) and the session
#      saved with Ctrl+S: the saved file must hold "Compressor -> Squash" at 0, and all fifteen
#      parameters under the VST2 names the plug-in gives (a name past 24 characters shortened,
#      "Balancer->BalancerBypass");
#   2. the saved session with "Squash" set to its highest in the file: loaded, the editor opened
#      again (qtractor-editor-2.png), exported, saved, and the saved value read back (1).
# It fails unless the second export is audibly compressed (its crest factor at least 1 dB lower
# than the first's, measured by sox) and neither export is silent or clipped. The screenshots go
# to $BRV_TEST_PNG_DIR (default <build>/pictures); on a failure the scratch folder with qtractor's
# messages, the sessions and the screens is kept.
#
# Usage: tests/hosts/real/qtractor-session.sh [build folder with vst2/Brenvatica.so, default build/release]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
if [[ -z ${BRV_QTRACTOR_SERVER:-} ]]; then
  for tool in xvfb-run Xvfb xwininfo xdotool import convert sox cc; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
  done
  for tool in qtractor jackd jack_wait openbox; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: install Debian's packages qtractor, jackd2 and openbox" >&2; exit 1; }
  done
  exec env BRV_QTRACTOR_SERVER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$0" "$@"
fi
build=$(cd "${1:-$root/build/release}" && pwd -P)
library=$build/vst2/Brenvatica.so
[[ -f $library ]] || { echo "FAIL: $library is missing" >&2; exit 1; }
mkdir -p "${BRV_TEST_PNG_DIR:=$build/pictures}"
pictures=$(cd "$BRV_TEST_PNG_DIR" && pwd)
seconds=${BRV_QTRACTOR_SECONDS:-60}

scratch=$(mktemp -d)
keep=0
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do
    [[ $pid == "${jackd:-}" ]] || kill -KILL "$pid" 2>/dev/null || true
  done
  # JACK stopped in its own time, so it leaves no server registered in the machine's shared memory.
  if [[ -n ${jackd:-} ]]; then
    kill -TERM "$jackd" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$jackd" 2>/dev/null || break; sleep 0.25; done
    kill -KILL "$jackd" 2>/dev/null || true
    rm -f /dev/shm/jack_"$JACK_DEFAULT_SERVER"_* /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_*
  fi
  wait 2>/dev/null || true
  if [[ $keep == 1 ]]; then echo "the scratch folder is kept: $scratch" >&2; else rm -rf "$scratch"; fi
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  keep=1
  [[ -f $scratch/messages.log ]] && tail -n 20 "$scratch/messages.log" >&2
  import -window root "$scratch/failure.png" 2>/dev/null || true
  exit 1
}

cc -shared -fPIC -O2 -Wall -Wextra -Werror -o "$scratch/libseq-standin.so" "$here/qtractor-seq.c"

openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
disown $! # its end by a signal is no news
export JACK_DEFAULT_SERVER=brv-qtractor-$$ JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$scratch/jackd.log" 2>&1 &
jackd=$!
pids+=("$jackd")
jack_wait -w -t 20 >/dev/null 2>&1 || { cat "$scratch/jackd.log" >&2; fail "JACK's dummy server did not start"; }

# qtractor's own settings in a scratch home: the VST2 folder to scan, no autosave, its messages
# into a file the script reads.
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config
mkdir -p "$XDG_CONFIG_HOME/rncbc.org" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_CONFIG_HOME/rncbc.org/Qtractor.conf" <<CONF
[AutoSave]
Enabled=false

[Options]
Logging\\MessagesLog=true
Logging\\MessagesLogPath=$scratch/messages.log
Display\\ConfirmRemove=false

[Plugins]
Vst2Paths=$build/vst2
OpenEditor=false

[Preferences]
Dialogs\\UseNativeDialogs=false
CONF

session=$scratch/session
mkdir -p "$session"
sox -n -r 48000 -c 2 -b 32 -e floating-point "$session/noise.wav" synth 10 pinknoise gain -12
frames=480000
cat >"$session/brv.qtr" <<XML
<!DOCTYPE qtractorSession>
<session name="brv" version="Qtractor 0.9.31">
 <properties>
  <directory>$session</directory>
  <sample-rate>48000</sample-rate>
  <tempo>120</tempo>
  <ticks-per-beat>960</ticks-per-beat>
  <beats-per-bar>4</beats-per-bar>
  <beat-divisor>2</beat-divisor>
 </properties>
 <files>
  <audio-list>
   <file name="noise.wav">noise.wav</file>
  </audio-list>
  <midi-list/>
 </files>
 <devices>
  <audio-engine>
   <audio-bus name="Master" mode="duplex">
    <channels>2</channels>
    <auto-connect>1</auto-connect>
   </audio-bus>
  </audio-engine>
 </devices>
 <tracks>
  <track name="T" type="audio">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
   </properties>
   <state>
    <gain>1</gain>
    <panning>0</panning>
   </state>
   <view>
    <height>96</height>
   </view>
   <clips>
    <clip name="noise">
     <properties>
      <start>0</start>
      <offset>0</offset>
      <length>$frames</length>
      <gain>1</gain>
     </properties>
     <audio-clip>
      <filename>noise.wav</filename>
     </audio-clip>
    </clip>
   </clips>
   <plugins>
    <plugin type="VST2">
     <filename>$library</filename>
     <index>0</index>
     <label>Brenvatica</label>
     <activated>1</activated>
    </plugin>
   </plugins>
  </track>
 </tracks>
</session>
XML

# window <title start>: the id of the first window whose title starts so (qtractor's titles end
# in its own name).
window() { xwininfo -root -tree 2>/dev/null | awk -v t="\"$1" 'index($0, t) && !found { print $1; found = 1 }'; }
shown() { [[ -n $(window "$1") ]]; }
# origin <window>: "<x> <y>" of its top left corner on the screen.
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'; }
size() { xwininfo -id "$1" | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h }'; }
# await <seconds> <command...>: repeats the command until it succeeds; false when time is up.
await() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    kill -0 "$qtractor" 2>/dev/null || fail "qtractor ended (see $scratch/qtractor.log)"
    sleep 0.5
  done
}
logged() { grep -qF "$1" "$scratch/messages.log" 2>/dev/null; }
# embedded: "<id> <qtractor's window>" of the plug-in's own X window inside one of qtractor's
# windows of the plug-in: made by the plug-in's connection, its id has another client's base (the
# server's top bits) than the window it sits in.
embedded() {
  local outer id
  for outer in $(xwininfo -root -tree | awk 'index($0, "\"Brenvatica - T") { print $1 }'); do
    for id in $(xwininfo -id "$outer" -tree | grep -oE '^ +0x[0-9a-f]+' || true); do
      if (((id >> 21) != (outer >> 21))); then echo "$id $outer"; return 0; fi
    done
  done
  return 1
}
# xdo <xdotool arguments>: xdotool, given at most 10 s (a window that never becomes active would
# hold it forever).
xdo() { timeout 10 xdotool "$@"; }
# click <window> <x> <y> [count]: a left click at a point of the window.
click() {
  local x y
  read -r x y <<<"$(origin "$1")"
  xdo mousemove $((x + $2)) $((y + $3)) sleep 0.2 click --repeat "${4:-1}" --delay 120 1
}
# saved <session file> <parameter name>: the value the session saved for the plug-in's parameter.
saved() { { grep -F "name=\"$2\"" "$1" || true; } | sed -E 's/.*>([^<]*)<\/param>.*/\1/' | head -n 1; }
stat() { sox "$1" -n stats 2>&1 | awk -v key="$2" 'index($0, key) == 1 { print $(NF - 2) == "-" ? $(NF - 1) : $(NF - 2); exit }'; }
crest() { awk -v p="$(stat "$1" 'Pk lev dB')" -v r="$(stat "$1" 'RMS lev dB')" 'BEGIN { printf "%.2f", p - r }'; }

# run <step> <session file>: one qtractor run on the session, up to its export and save.
run() {
  local step=$1 file=$2 main editor frame w h x y colours shot dialog
  : >"$scratch/messages.log"
  LD_PRELOAD=$scratch/libseq-standin.so qtractor "$file" >"$scratch/qtractor-$step.log" 2>&1 &
  qtractor=$!
  pids+=("$qtractor")
  local started=$SECONDS
  await "$seconds" logged "Open session: \"$file\"" || fail "$step: qtractor did not open the session"
  logged "engine could not be started" && fail "$step: qtractor's engine did not start"
  grep -qF " $library" "/proc/$qtractor/maps" || fail "$step: the plug-in's library is not in qtractor's maps"
  echo "$step: the session is open and $library is in qtractor's maps ($((SECONDS - started)) s from the start)"
  await 20 shown "$file" || fail "$step: no main window"
  main=$(window "$file")

  # The plug-in's editor, as a user opens it: a double click on the plug-in in the track's list
  # shows qtractor's own form of its parameters, whose "Edit" button opens the plug-in's editor.
  local attempt
  for attempt in 1 2 3; do
    xdo windowactivate --sync "$main" >/dev/null 2>&1 || true
    shown "Brenvatica - T" || click "$main" 180 179 2
    await 10 shown "Brenvatica - T" || continue
    click "$(window "Brenvatica - T")" 498 14
    ! await 10 embedded >/dev/null || break
  done
  embedded >/dev/null || fail "$step: the plug-in's editor did not open"
  read -r editor frame <<<"$(embedded)"
  sleep 2 # a few frames of the editor's timer
  read -r w h <<<"$(size "$editor")"
  read -r x y <<<"$(origin "$editor")"
  shot=$pictures/qtractor-editor-$step.png
  import -window root "$shot"
  colours=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -format %k info:)
  echo "$step: qtractor's window $editor \"Brenvatica - T\" is ${w} x ${h} at ($x, $y), painted in $colours colours; screenshot $shot"
  ((w == 800 && h == 320)) || fail "$step: the editor's window is $w x $h, not the editor's 800 x 320"
  ((colours >= 64)) || fail "$step: the editor's window is not painted"

  if [[ $step == 1 ]]; then
    # "Squash" dragged down with the mouse, far past its lowest.
    xdo mousemove $((x + 509)) $((y + 155)) sleep 0.2 mousedown 1
    for dy in 40 80 120 160 200 240 280 320 360 400 440; do
      xdo mousemove $((x + 509)) $((y + 155 + dy)) sleep 0.05
    done
    xdo mouseup 1
    sleep 1
    import -window root "$pictures/qtractor-editor-$step-dragged.png"
  fi

  # The master bus exported in freewheel (Track > Export Tracks > Audio...).
  local exported=$scratch/export-$step.wav
  for attempt in 1 2 3; do
    xdo windowactivate --sync "$main" >/dev/null 2>&1 || true
    xdo key --delay 300 alt+t x a
    ! await 10 shown "Export Audio Tracks" || break
    xdo key Escape Escape Escape # a menu left open
  done
  shown "Export Audio Tracks" || fail "$step: no export dialog"
  dialog=$(window "Export Audio Tracks")
  xdo key --delay 50 ctrl+a
  xdo type --delay 10 "$exported"
  click "$dialog" 263 145 # the "Master" output
  local begun
  begun=$(date +%s.%N)
  click "$dialog" 296 343 # OK
  await 60 logged "Audio file export: \"$exported\" complete" || fail "$step: the export did not complete"
  # JACK's dummy driver keeps real time, so a 10 s export done in less is one in freewheel.
  echo "$step: exported $exported in $(awk -v a="$begun" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
  # The editor's meters after the export, its window raised again.
  xdo windowraise "$frame"
  sleep 1
  import -window root "$pictures/qtractor-editor-$step-exported.png"

  # Saved (Ctrl+S) while the plug-in's editor stays open.
  : >"$scratch/messages.log"
  xdo windowactivate --sync "$main" >/dev/null 2>&1 || true
  xdo key ctrl+s
  await 20 logged "Save session: \"$file\"" || fail "$step: the session was not saved"
  kill -KILL "$qtractor" 2>/dev/null || true
  wait "$qtractor" 2>/dev/null || true
}

run 1 "$session/brv.qtr"
squash=$(saved "$session/brv.qtr" "Compressor -> Squash")
echo "1: the saved session holds \"Compressor -> Squash\" at ${squash:-nothing}"
[[ $squash == 0 ]] || fail "the dragged \"Squash\" was saved as '${squash}', not 0"
# qtractor keeps the parameters under the names the plug-in gives: VST2 names of at most 24
# characters, longer ones shortened word by word.
count=$(grep -c '<param ' "$session/brv.qtr" || true)
echo "1: the saved session holds $count parameters, \"Balancer->BalancerBypass\" among them: $(grep -c 'name="Balancer->BalancerBypass"' "$session/brv.qtr" || true)"
((count == 15)) || fail "the saved session holds $count parameters, not 15"
grep -q 'name="Balancer->BalancerBypass"' "$session/brv.qtr" || fail "a parameter's name is not the shortened VST2 name"
cp "$session/brv.qtr" "$scratch/saved-1.qtr"

# The saved session again, "Squash" at its highest in the file; the saved chunk would override
# the file's parameter values, so it is left out.
second=$session/brv2.qtr
sed -E -e 's#(<param [^>]*name="Compressor -> Squash"[^>]*>)[^<]*<#\11<#' -e '/<config key="chunk">/,/<\/config>/d' \
  "$session/brv.qtr" | sed -e 's#<session name="brv"#<session name="brv2"#' >"$second"
[[ $(saved "$second" "Compressor -> Squash") == 1 ]] || fail "the second session was not written"
run 2 "$second"
squash=$(saved "$second" "Compressor -> Squash")
echo "2: the saved session holds \"Compressor -> Squash\" at ${squash:-nothing}"
[[ $squash == 1 ]] || fail "\"Squash\" was saved as '${squash}', not 1"

for step in 1 2; do
  file=$scratch/export-$step.wav
  echo "$step: export: peak $(stat "$file" 'Pk lev dB') dBFS, RMS $(stat "$file" 'RMS lev dB') dBFS, crest $(crest "$file") dB"
  [[ $(soxi -s "$file") == "$frames" ]] || fail "export $step has $(soxi -s "$file") frames, not $frames"
  awk -v p="$(stat "$file" 'Pk lev dB')" -v r="$(stat "$file" 'RMS lev dB')" 'BEGIN { exit !(r > -60 && p < 0) }' ||
    fail "export $step is silent or clipped"
done
low=$(crest "$scratch/export-1.wav")
high=$(crest "$scratch/export-2.wav")
echo "Squash lowest: crest $low dB; highest: crest $high dB"
awk -v l="$low" -v h="$high" 'BEGIN { exit !(l - h >= 1.0) }' || fail "raising Squash does not compress audibly"
echo "qtractor: passed"
