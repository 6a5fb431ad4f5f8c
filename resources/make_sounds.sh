#!/usr/bin/env bash
# Makes calcboard's sound folder: the spoken words (espeak-ng's Mandarin
# voice, trimmed and tightened with sox) and the key sounds (synthesised).
# usage: make_sounds.sh <out-folder>
set -euo pipefail
out="$1"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
words=(等于 负 点 零 一 二 三 四 五 六 七 八 九 十 百 千 万 亿 加 减 乘以 除以 左括号 右括号 乘方)
for word in "${words[@]}"; do
  espeak-ng -v cmn -s 190 -w "$tmp/raw.wav" "$word"
  # Cut the silence at both ends so that spoken numbers run together.
  sox "$tmp/raw.wav" -r 22050 -b 16 -c 1 "$out/$word.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse tempo 1.15
done
sox -n -r 22050 -b 16 -c 1 "$out/键音01.WAV" synth 0.025 square 1800 fade 0 0.025 0.02 vol 0.5
sox -n -r 22050 -b 16 -c 1 "$out/键音02.WAV" synth 0.06 sine 880 fade 0 0.06 0.04 vol 0.6
sox -n -r 22050 -b 16 -c 1 "$out/键音03.WAV" synth 0.04 pinknoise fade 0 0.04 0.035 lowpass 2500 vol 0.8
touch "$out/.made"
