#!/usr/bin/env bash
# The Windows forms of the platform seams compile: each source with a Windows form is checked with
# MinGW-w64 against Qt's headers (syntax and types, no link). A fast check for every test run;
# scripts/windows.sh builds, tests and packages the whole Windows programs.
#   seams_compile.sh SOURCE_DIR QT_HEADERS_DIR
set -euo pipefail
src=$1 qt=$2
compiler=x86_64-w64-mingw32-g++-posix
command -v "$compiler" >/dev/null || { echo "$compiler is missing (scripts/deps.sh installs it)"; exit 1; }
mapfile -t files < <({ grep -rlE "Q_OS_(WIN|UNIX)" "$src" --include='*.cpp'; ls "$src"/*/Win_*.cpp; } | sort -u)
((${#files[@]} >= 5)) || { echo "expected the platform seams, found: ${files[*]}"; exit 1; }
status=0
for file in "${files[@]}"; do
    if "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wno-attributes -DUNICODE -D_UNICODE -I "$src" \
        -I "$qt" -I "$qt/QtCore" -I "$qt/QtNetwork" "$file"; then
        echo "ok: $file"
    else
        echo "FAIL: $file"
        status=1
    fi
done
exit $status
