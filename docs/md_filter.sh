#!/bin/sh
# Doxygen's input filter for the pages of docs/: a link to a header in the
# source tree becomes a link to that header's reference page, so one
# markdown file reads right both in the repository and in the HTML.
exec sed -E 's#\]\(\.\./include/(fieldbox/[A-Za-z0-9_/.]+)\)#](@ref \1)#g' "$1"
