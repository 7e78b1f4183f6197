#!/usr/bin/env bash
# The README points to every page of docs/, and every link of the README and of those pages
# to a file of the project leads to one: a page added, renamed or moved cannot go unseen.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
cd "$root"
failed=0

# The anchors a page's headings give, as the web view makes them: lower case, punctuation
# dropped, spaces turned into hyphens.
anchors() {
  grep '^#' "$1" | sed -e 's/^#* *//' | tr 'A-Z' 'a-z' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

for page in docs/*.md; do
  if ! grep -q "](${page})" README.md; then
    echo "README.md does not link $page" >&2
    failed=1
  fi
done

# Relative links only (web addresses are not files of the project), with their anchors.
for file in README.md docs/*.md; do
  dir=$(dirname "$file")
  while IFS= read -r target; do
    path=${target%%#*}
    [[ $path == *://* || $path == mailto:* ]] && continue
    linked=${path:+$dir/$path}
    linked=${linked:-$file}
    if [[ ! -e $linked ]]; then
      echo "$file links $target, which is not there" >&2
      failed=1
    elif [[ $target == *#* ]] && ! anchors "$linked" | grep -qx -- "${target#*#}"; then
      echo "$file links $target, whose heading is not there" >&2
      failed=1
    fi
  done < <(grep -o '\](\([^)]*\))' "$file" | sed 's/^](\(.*\))$/\1/')
done
exit "$failed"
