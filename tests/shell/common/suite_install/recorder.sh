#!/bin/sh
# A stand-in for a program of the suite: appends one line per start to "$HOME/<name>.calls" with its
# working folder and its arguments, separated by tabs.
line=$(pwd)
for arg in "$@"; do line="$line	$arg"; done
printf '%s\n' "$line" >> "$HOME/$(basename "$0").calls"
