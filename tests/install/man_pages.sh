#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# man_pages.sh MAN_DIR PROGRAM...
# The OPTIONS of each program's manual page are exactly those of its --help, and it reads without a
# warning from the formatter.
set -euo pipefail
man_dir=$1
shift
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for program in "$@"; do
    name=$(basename "$program")
    page=$man_dir/$name.1
    [ -f "$page" ] || fail "no manual page $page"
    # Qt's own --help-all is left to --help.
    from_help=$(env QT_QPA_PLATFORM=offscreen "$program" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' |
        grep -oE -- '--[a-z-]+' | grep -vx -- '--help-all' | sort -u)
    from_page=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$page" | grep -oE '\\-\\-[a-z][a-z\\-]*' |
        sed 's/\\-/-/g' | sort -u)
    [ -n "$from_help" ] || fail "$name --help lists no option"
    missing=$(comm -23 <(echo "$from_help") <(echo "$from_page"))
    [ -z "$missing" ] || fail "$page lacks $(echo $missing)"
    unknown=$(comm -13 <(echo "$from_help") <(echo "$from_page"))
    [ -z "$unknown" ] || fail "$page names options $name does not have: $(echo $unknown)"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
    fi
done
echo "manual pages match --help: $*"
