#!/usr/bin/env bash
# Every C++ source and header in the repository is laid out as .clang-format
# says; prints the files that are not.
set -uo pipefail
source "$(dirname "$0")/../../scripts/skip-test.sh"
cd "$1" || exit 1
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null)
[ -n "$files" ] || skip_test "no sources found (not a git checkout?)"
bad=0
for f in $files; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f (run clang-format -i $f)"
        bad=$((bad + 1))
    fi
done
echo "$(( $(wc -w <<<"$files") - bad )) passed, $bad failed"
[ "$bad" -eq 0 ]
