#!/usr/bin/env bash
# The manual pages, into OUT/man3 and OUT/man1, gzipped as Debian keeps
# them: fieldbox(3) from this folder, one page a routine from the comment
# above it in its C header, and one page a program from its own --help and
# --version (help2man), with the sections this folder adds for it.
#   pages.sh OUT VERSION [PROGRAM...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
version="$2"
shift 2
rm -rf "$out/man1" "$out/man3"
mkdir -p "$out/man1" "$out/man3"
sed "s/@VERSION@/$version/" "$here/fieldbox.3" >"$out/man3/fieldbox.3"
python3 "$here/../header_reference.py" man "$out/man3" "$version"
for program in "$@"; do
  name="$(basename "$program")"
  includes=(--include "$here/programs.h2m")
  [ -f "$here/$name.h2m" ] && includes+=(--include "$here/$name.h2m")
  summary="$(awk -v n="$name" '$1 == n { $1 = ""; sub(/^ /, ""); print }' "$here/names.txt")"
  help2man --no-info --section 1 --source "fieldbox $version" --manual "fieldbox programs" \
    --name "$summary" "${includes[@]}" --output "$out/man1/$name.1" "$program"
done
# -n: no name or time stamp inside, so the same pages give the same bytes.
gzip -9nf "$out"/man3/*.3
[ $# -eq 0 ] || gzip -9nf "$out"/man1/*.1
