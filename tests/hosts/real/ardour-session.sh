#!/usr/bin/env bash
# Puts the plug-in into headless Ardour 7 sessions (ardour7-lua), as VST3 and as VST2: a stereo
# track with pink noise through the plug-in and a parameter set and read back, then in one run the
# session saved and loaded again with the same parameter value, in two more an offline export
# of the master bus with "Squash" at its lowest and at its highest, and in a last one the session
# of the highest saved, loaded again and exported. The check fails unless the second export is
# audibly compressed (its crest factor at least 1 dB lower) and the reloaded session sounds as the
# live one did (its export's RMS level within 0.5 dB of the highest's: the noise source and the
# plug-in's modulator are random, a lost setting moves it by several dB); the measured figures are
# printed. Last, in each format, a recorded take whose files are replaced by clicks (one of 0.5
# every half second, the first at 0.25 s) plays through the plug-in with its look-ahead raised
# after it began to play, as a user raises it before an export: the check fails unless every click
# of the export lies on the very sample where it lies in the take (the host told the latency the
# audio takes, without ever idling the plug-in).
#
# Usage: tests/hosts/real/ardour-session.sh [build folder, default build/release]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
command -v ardour7-lua >/dev/null || { echo "FAIL: ardour7-lua is missing" >&2; exit 1; }
command -v sox >/dev/null || { echo "FAIL: sox is missing" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export BRV_ARDOUR_SCRATCH=$scratch
"$here/ardour-scan.sh" "$build" >/dev/null
export XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
export VST3_PATH=$build/vst3 LXVST_PATH=$build/vst2

# Exports as 32-bit float WAV at the session rate (the default preset is 16-bit and clips).
preset=8e1f4c52-0b7d-4d3e-9a61-5f0c2b7e9d14
mkdir -p "$XDG_CONFIG_HOME/ardour7/export"
cat >"$XDG_CONFIG_HOME/ardour7/export/brenvatica-check.preset" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$preset" name="Brenvatica check: 32-bit float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="1"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
XML

# stat <file> <name>: one figure of sox's stats over both channels.
stat() { sox "$1" -n stats 2>&1 | awk -v key="$2" 'index($0, key) == 1 { print $(NF - 2) == "-" ? $(NF - 1) : $(NF - 2); exit }'; }
# crest <file>: the crest factor in dB (peak over RMS level of both channels).
crest() { awk -v p="$(stat "$1" 'Pk lev dB')" -v r="$(stat "$1" 'RMS lev dB')" 'BEGIN { printf "%.2f", p - r }'; }

# samples <file>: every sample of a 32-bit float WAV file, one a line (its data chunk found by
# walking the file's chunks).
samples() {
  local at=12 id size
  while :; do
    id=$(dd if="$1" bs=1 skip="$at" count=4 status=none)
    size=$(od -An -t u4 -j $((at + 4)) -N 4 "$1" | tr -d ' ')
    [[ -n $size ]] || return 1
    [[ $id == data ]] && break
    at=$((at + 8 + size + size % 2))
  done
  od -An -v -f -w4 -j $((at + 8)) -N "$size" "$1"
}
# wild <file>: how many samples of an export are not finite or lie at or beyond full scale, where
# this session's exports peak at -2.6 dBFS at most (sox's figures would clip them to 0 dBFS). A
# file cut short counts what it holds; the checks after it judge the rest.
wild() { { samples "$1" || true; } | awk '$1 ~ /nan|inf/ || $1 + 0 >= 1 || $1 + 0 <= -1 { n++ } END { print n + 0 }'; }

# clicks <file>: the sample of each click of the first channel of a 32-bit float WAV file (the
# largest magnitude of each run of samples above 0.05), one a line.
clicks() {
  { samples "$1" || true; } | awk 'NR % 2 == 1 {
      x = $1 < 0 ? -$1 : $1; at = (NR - 1) / 2
      if (x > 0.05 && x > best) { best = x; where = at }
      if (x <= 0.01 && best > 0) { print where; best = 0 } }
    END { if (best > 0) print where }'
}
# click_take <file>: rewrites a recorded mono take as clicks of 0.5 at 12,000 + k x 24,000 samples,
# its length and form kept (32-bit float WAV at 48 kHz).
click_take() {
  local frames at=0 raw
  frames=$(soxi -s "$1" 2>/dev/null)
  raw=$(mktemp)
  while ((at + 12000 < frames)); do
    head -c $((4 * (at == 0 ? 12000 : 23999))) /dev/zero >>"$raw"
    printf '\x00\x00\x00\x3f' >>"$raw"
    at=$((at == 0 ? 12001 : at + 24000))
  done
  head -c $((4 * (frames - at))) /dev/zero >>"$raw"
  sox -t f32 -r 48000 -c 1 "$raw" -e floating-point -b 32 "$1"
  rm -f "$raw"
}

failed=0
# run <kind> <step>: one Ardour run of the session script in a folder of its own, its log in $log
# and its export copied into $exported. Ardour 7.3's export corrupts its own heap now and then
# with a VST2 or VST3 plug-in on the track (a plug-in of a few lines that only delays its input
# does it too; its own LV2 compressor did not in as many runs) and dies of it, in the export or
# later, most often while it tears the session down. The export such a run wrote cannot be
# trusted even when it said "RENDERED": on a loaded machine one held wild values in the first two
# samples of every 2,048 of a channel (193 and 2.7e20), and Ardour died of "free(): invalid size"
# afterwards; a later run's export held them (the check saw its peak at 0 dBFS) with no death
# reported. So every death by a signal, and every export that holds a wild sample, is repeated
# from a fresh session, up to five times; any other failure counts at once, and an export still
# wild in the last run fails the check.
run() {
  local kind=$1 step=$2 attempt
  local folder=$scratch/session-$kind-$step
  [[ $step == record ]] && folder=$take
  log=$scratch/session-$kind-$step.log
  for attempt in 1 2 3 4 5; do
    rm -rf "$folder"
    # The aligned export plays the recorded session with its takes made clicks.
    [[ $step == aligned ]] && cp -r "$take" "$folder"
    rc=0 wild_samples=0
    ardour7-lua "$here/ardour-session.lua" "$folder" "$kind" "$preset" "$step" >"$log" 2>&1 || rc=$?
    if ((rc >= 128)); then
      echo "$kind: Ardour died of signal $((rc - 128)) in $step attempt $attempt" >&2
      continue
    fi
    for file in "$folder"/exported/*/*.wav; do
      [[ -f $file ]] && wild_samples=$((wild_samples + $(wild "$file")))
    done
    ((wild_samples == 0)) && break
    echo "$kind: the export of $step attempt $attempt holds $wild_samples samples beyond full scale or not finite" >&2
  done
  grep -E '^(PLUGIN|PARAMS|SET|SQUASH|SEER|RECORDED|RENDERED|RELOADED|FAIL)' "$log" | sed "s/^/$kind $step: /"
  local done_line=RENDERED
  [[ $step == state ]] && done_line=RELOADED
  [[ $step == record ]] && done_line=RECORDED
  if ((wild_samples > 0)); then
    echo "FAIL: $kind $step exported $wild_samples wild samples in its last run" >&2
    failed=1
    return 1
  fi
  if [[ $rc -ne 0 ]] || ! grep -q "^$done_line" "$log"; then
    cat "$log" >&2
    echo "FAIL: $kind $step session (exit code $rc)" >&2
    failed=1
    return 1
  fi
  [[ $step == state || $step == record ]] || cp -r "$folder/exported/." "$exported/"
}

# The take, recorded once without the plug-in: three seconds on the timeline from its start, each
# of its channel files then made clicks.
take=$scratch/session-take-record
run VST3 record || exit 1
# The clicks are placed from the timeline's start: the take must begin there and hold them all.
read -r _ take_at take_frames < <(grep '^RECORDED' "$log" | head -n 1)
[[ ${take_at:-} == 0 ]] && ((${take_frames:-0} > 96000)) ||
  { echo "FAIL: the take lies at ${take_at:-?} for ${take_frames:-?} frames, not from 0 for more than 96000" >&2; exit 1; }
takes=("$take"/interchange/*/audiofiles/*.wav)
((${#takes[@]} == 2)) || { echo "FAIL: the recording left ${#takes[@]} take files, not 2" >&2; exit 1; }
for file in "${takes[@]}"; do click_take "$file"; done

for kind in VST3 LXVST; do
  exported=$scratch/exported-$kind
  mkdir -p "$exported"
  run "$kind" state || continue
  run "$kind" low || continue
  run "$kind" high || continue
  run "$kind" reload || continue
  grep -q '^PLUGIN Brenvatica / Ostrevane' "$log" || { echo "FAIL: $kind name or vendor" >&2; failed=1; }
  # The fifteen macro controls lead the list, "Gain" of the preamp first and "Squash" ninth.
  grep -q '^PARAM 0 .*Gain' "$log" && grep -q '^PARAM 8 .*Squash' "$log" ||
    { echo "FAIL: $kind parameters" >&2; failed=1; }
  for file in "$exported"/*/*.wav; do
    echo "$kind: $(basename "$(dirname "$file")"): peak $(stat "$file" 'Pk lev dB') dBFS, RMS $(stat "$file" 'RMS lev dB') dBFS, crest $(crest "$file") dB"
    awk -v r="$(stat "$file" 'RMS lev dB')" 'BEGIN { exit !(r > -60 && r < 0) }' ||
      { echo "FAIL: $kind export $(basename "$(dirname "$file")") is silent or clipped" >&2; failed=1; }
  done
  if grep -q '^SQUASH present' "$log"; then
    low=$(crest "$(ls "$exported"/squash-low/*.wav | head -n 1)")
    high=$(crest "$(ls "$exported"/squash-high/*.wav | head -n 1)")
    echo "$kind: Squash lowest: crest $low dB; highest: crest $high dB"
    awk -v l="$low" -v h="$high" 'BEGIN { exit !(l - h >= 1.0) }' ||
      { echo "FAIL: $kind raising Squash does not compress audibly" >&2; failed=1; }
    live=$(stat "$(ls "$exported"/squash-high/*.wav | head -n 1)" 'RMS lev dB')
    reloaded=$(stat "$(ls "$exported"/reloaded/*.wav | head -n 1)" 'RMS lev dB')
    echo "$kind: Squash highest live: RMS $live dBFS; saved and reloaded: RMS $reloaded dBFS"
    awk -v l="$live" -v r="$reloaded" 'BEGIN { d = l - r; exit !(d <= 0.5 && d >= -0.5) }' ||
      { echo "FAIL: $kind the reloaded session does not sound as the live one" >&2; failed=1; }
  else
    echo "FAIL: $kind publishes no \"Squash\"" >&2
    failed=1
  fi
  if run "$kind" aligned; then
    placed=$(clicks "$(ls "$exported"/aligned/*.wav | head -n 1)" | tr '\n' ' ')
    echo "$kind: look-ahead raised before the export: clicks at samples ${placed}(the take's at 12000 36000 60000 84000)"
    [[ $placed == "12000 36000 60000 84000 " ]] ||
      { echo "FAIL: $kind the export does not hold the take where it lies (the host was told another latency)" >&2; failed=1; }
  fi
done
exit $failed
