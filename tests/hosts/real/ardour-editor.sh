#!/usr/bin/env bash
# Opens the plug-in's editor in Debian's Ardour 7 GUI under a virtual X server, as VST3 and as VST2.
# A session made headless (ardour7-lua) holds the plug-in on a track; its file then says that the
# plug-in's window was left open, as Ardour saves it when a user closes a session so, and Ardour
# starts on it with the Dummy audio backend chosen in a scratch configuration. The check passes
# when, within $BRV_ARDOUR_GUI_SECONDS (default 120) a run, Ardour shows the plug-in's window with
# the editor's own X window inside it (the innermost window of another client than Ardour's GUI:
# for VST2 a window of Ardour's own second connection stands between them), of the editor's size
# at 100 % (800 x 320, what the plug-in reports) and painted on every row: in many colours, and no
# row all black (an unpainted row; the editor's picture has none). What Ardour's window gives the
# plug-in around it is printed: for VST2 Ardour makes its own window 6 rows taller than the size the
# plug-in reports (it sizes it from the plug-in's window, and grows it again whenever that grows),
# and those rows are Ardour's. The screen
# is kept as ardour-editor-vst3.png and ardour-editor-vst2.png in $BRV_TEST_PNG_DIR (default
# <build>/pictures); when a run fails, the end of Ardour's log is printed and the scratch folder
# with the logs and sessions is kept.
#
# Usage: tests/hosts/real/ardour-editor.sh [build folder, default build/release]
# Runs its own virtual X server (xvfb-run); a display of the caller's is not used.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
if [[ -z ${BRV_ARDOUR_EDITOR_SERVER:-} ]]; then
  for tool in xvfb-run Xvfb xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
  done
  for tool in ardour ardour7-lua; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: install Debian's package ardour" >&2; exit 1; }
  done
  # One server for both runs, 24-bit colour, never reset between Ardour's runs.
  exec env BRV_ARDOUR_EDITOR_SERVER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$0" "$@"
fi
build=$(cd "${1:-$root/build/release}" && pwd)
mkdir -p "${BRV_TEST_PNG_DIR:=$build/pictures}"
pictures=$(cd "$BRV_TEST_PNG_DIR" && pwd)
seconds=${BRV_ARDOUR_GUI_SECONDS:-120}

scratch=$(mktemp -d)
keep=0
trap '[[ $keep == 1 ]] || rm -rf "$scratch"' EXIT
export BRV_ARDOUR_SCRATCH=$scratch
"$here/ardour-scan.sh" "$build" >/dev/null
export XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
export VST3_PATH=$build/vst3 LXVST_PATH=$build/vst2

# The sessions first: the headless host finds the plug-ins through the variables above only while
# no configuration file exists. The headless host leaves its audio thread running while it exits,
# and that thread now and then still calls the plug-in, which asks the host for the transport
# through Ardour's tempo map, already destroyed: Ardour dies of a signal. A run that said "SAVED"
# had written its session by then and has done its part; a death by a signal before is repeated
# from a fresh session, up to five times.
for kind in VST3 LXVST; do
  folder=$scratch/session-$kind
  log=$scratch/session-$kind.log
  for attempt in 1 2 3 4 5; do
    rm -rf "$folder"
    rc=0
    ardour7-lua "$here/ardour-session.lua" "$folder" "$kind" none editor >"$log" 2>&1 || rc=$?
    if ((rc >= 128)) && grep -q '^SAVED ' "$log"; then
      echo "$kind: Ardour died of signal $((rc - 128)) after the session was saved" >&2
      rc=0
    fi
    ((rc >= 128)) || break
    echo "$kind: Ardour died of signal $((rc - 128)) making the session, attempt $attempt" >&2
  done
  saved=$(grep '^SAVED ' "$log" || true)
  if [[ $rc -ne 0 || -z "$saved" ]]; then
    cat "$log" >&2
    echo "FAIL: $kind session not made (exit code $rc)" >&2
    exit 1
  fi
  read -r _ track plugin <<<"$saved"
  # The plug-in's window shown, as Ardour keeps it in the session's own interface state.
  grep -q '<Extra>' "$folder/brv.ardour" && { echo "FAIL: the session file has interface state already" >&2; exit 1; }
  sed -i "s#^</Session>#  <Extra>\n    <UI>\n      <Window name=\"P-$track-$plugin\" visible=\"1\" x-off=\"0\" y-off=\"0\" x-size=\"-1\" y-size=\"-1\" custom-ui=\"1\"/>\n    </UI>\n  </Extra>\n</Session>#" \
    "$folder/brv.ardour"
  grep -q "P-$track-$plugin" "$folder/brv.ardour" || { echo "FAIL: $kind session file not marked" >&2; exit 1; }
done

# The GUI's configuration: been here before (no first-run wizard), the Dummy backend shown, chosen
# and started without asking, and the plug-ins' folders.
mkdir -p "$XDG_CONFIG_HOME/ardour7" "$scratch/home"
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cat >"$XDG_CONFIG_HOME/ardour7/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="plugin-path-vst3" value="$build/vst3"/>
    <Option name="plugin-path-lxvst" value="$build/vst2"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML

# geometry <window>: "<x> <y> <width> <height>" on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                           /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# look <kind> <log>: waits for Ardour's window of the plug-in and the editor's window in it,
# painted; prints what it found. False when the time is up.
look() {
  local kind=$1 label=$2 end=$((SECONDS + seconds)) window editor shot colours
  while ((SECONDS < end)); do
    sleep 1
    kill -0 "$ardour" 2>/dev/null || { echo "$kind: Ardour ended" >&2; return 1; }
    window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"T: Brenvatica (by Ostrevane) [$label]\"" | awk '{ print $1 }' | head -n 1)
    [[ -n "$window" ]] || continue
    # Windows of other connections than Ardour's GUI have another client's base (the server's top
    # bits) than the Ardour window they sit in. The outermost one stands in the window Ardour
    # gives the plug-in (its area); the innermost one is the editor's, made by the plug-in.
    area= editor= depth=-1
    declare -A last=()
    while read -r indent id; do
      last[$indent]=$id
      (((id >> 21) != (window >> 21))) || continue
      [[ -n "$area" ]] || area=${last[$((indent - 3))]:-$window}
      ((indent > depth)) && { editor=$id; depth=$indent; }
    done < <(xwininfo -id "$window" -tree 2>/dev/null | awk '/^ +0x[0-9a-f]+/ { match($0, /^ +/); print RLENGTH, $1 }')
    [[ -n "$editor" ]] || continue
    read -r x y w h <<<"$(geometry "$editor")"
    read -r ax ay aw ah <<<"$(geometry "$area")"
    shot=$pictures/ardour-editor-$kind.png
    import -window root "$shot"
    colours=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -format %k info:)
    if ((colours >= 64)); then
      echo "$kind: Ardour's window $window \"T: Brenvatica (by Ostrevane) [$label]\" gives the plug-in $aw x $ah at ($ax, $ay) and holds the editor's window $editor, ${w} x ${h} at ($x, $y), painted in $colours colours; screenshot $shot"
      # The product's editor at 100 %: the size the plug-in reports.
      ((w == 800 && h == 320)) || { echo "FAIL: $kind editor's window is $w x $h, not the editor's 800 x 320" >&2; return 1; }
      # Rows all black (none of their pixels above black), from the top of the editor's window.
      bare=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray -threshold 0 -scale "1x${h}!" \
        -depth 16 txt:- | awk -F'[,:]' 'NR > 1 && /gray\(0\)/ { rows = rows " " $2 } END { print rows }')
      [[ -z "$bare" ]] || { echo "FAIL: $kind editor's window left rows unpainted:$bare" >&2; return 1; }
      if ((aw != w || ah != h)); then
        echo "$kind: Ardour's own window around the editor's is $aw x $ah: the $((ah - h)) rows below and $((aw - w)) columns beside it are Ardour's"
      fi
      return 0
    fi
  done
  echo "$kind: no painted editor within $seconds s (plug-in window: ${window:-none}, editor's window: ${editor:-none})" >&2
  return 1
}

failed=0
for kind in VST3 LXVST; do
  label=$kind
  [[ $kind == LXVST ]] && label=VST # Ardour names both VST2 forms so
  name=vst3
  [[ $kind == LXVST ]] && name=vst2
  log=$scratch/ardour-$kind.log
  rm -f "$pictures/ardour-editor-$name.png"
  HOME=$scratch/home ardour -n -a "$scratch/session-$kind/brv.ardour" >"$log" 2>&1 &
  ardour=$!
  started=$SECONDS
  if look "$name" "$label"; then
    echo "$name: $((SECONDS - started)) s from Ardour's start"
  else
    [[ -f $pictures/ardour-editor-$name.png ]] || import -window root "$pictures/ardour-editor-$name.png" || true
    tail -n 40 "$log" >&2
    echo "FAIL: Ardour did not show the $kind editor (log: $log, screen: $pictures/ardour-editor-$name.png)" >&2
    failed=1
    keep=1
  fi
  kill -TERM "$ardour" 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$ardour" 2>/dev/null || break; sleep 0.5; done
  kill -KILL "$ardour" 2>/dev/null || true
  wait "$ardour" 2>/dev/null || true
done
exit $failed
