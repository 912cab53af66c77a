#!/usr/bin/env bash
# What the shared library exports, and nothing else: the BASIC routines and
# the public data by their own names, C entry points with the fieldbox_
# prefix, and C++ names of namespace fieldbox that are not its detail.
#   exports.sh LIBRARY ROUTINE_TABLE_SOURCE
set -euo pipefail
library="$1"
table="$2"
mapfile -t basic < <(grep -oE '\{"[A-Z0-9]+", RoutineKind::basic' "$table" | cut -d'"' -f2)
[ "${#basic[@]}" -eq 42 ] || { echo "FAIL: read ${#basic[@]} BASIC routines from $table, not 42" >&2; exit 1; }
data=(CFUNCTIONS EFLEN CFCODES STR ACTIVET ZWAIT ZSEG)
allowed=" ${basic[*]} ${data[*]} "

symbols=$(nm -D --defined-only "$library" | awk '{print $3}')
faults=0
count=0
c_names=0
while read -r name; do
  name=${name%%@*}
  count=$((count + 1))
  case "$name" in
    _Z*)
      plain=$(printf '%s\n' "$name" | c++filt)
      case "$plain" in
        *fieldbox::detail::* | *"(anonymous namespace)"*) echo "internal C++ exported: $plain" >&2; faults=$((faults + 1)) ;;
        fieldbox::* | "typeinfo for fieldbox::"* | "typeinfo name for fieldbox::"* | "vtable for fieldbox::"*) ;;
        *) echo "outside namespace fieldbox: $plain" >&2; faults=$((faults + 1)) ;;
      esac
      ;;
    fieldbox_*) c_names=$((c_names + 1)) ;;
    FIELDBOX_1) count=$((count - 1)) ;;
    *)
      c_names=$((c_names + 1))
      [[ "$allowed" == *" $name "* ]] || { echo "C name without the fieldbox_ prefix: $name" >&2; faults=$((faults + 1)); }
      ;;
  esac
done <<<"$symbols"

for name in "${basic[@]}" "${data[@]}"; do
  grep -qx "$name@@FIELDBOX_1" <<<"$symbols" ||
    { echo "not exported: $name" >&2; faults=$((faults + 1)); }
done
[ "$faults" -eq 0 ] || { echo "FAIL: $faults fault(s) in the exported symbols" >&2; exit 1; }
echo "exports: $count symbols, $c_names of them C names"
