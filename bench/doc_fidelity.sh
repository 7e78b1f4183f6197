#!/usr/bin/env bash
# How much of a Word file comes in: every file of the RTF corpus (../shared/rtf-corpus beside
# the project, or the folder given) is made a Word file by LibreOffice (kept in the build
# folder), opened through the host (FileOpenMsWord) and exported (ExportFile 0 for the body's
# text, ExportEHTML for the text with the tables' cells), and compared with LibreOffice's own
# text of the same Word file, as bench/rtf_fidelity.sh does for the RTF; the long files
# (3000 words or more) also compare their page counts with LibreOffice's PDF of the Word file.
# The figure that counts is "with tables" (the HTML export holds the tables).
# Usage: bench/doc_fidelity.sh [BUILD-FOLDER] [CORPUS-FOLDER]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/rel}" && pwd)
corpus=$(cd "${2:-$root/../shared/rtf-corpus}" && pwd)
out="$build/doc-fidelity"
bin="$build/bin"
mkdir -p "$out/doc" "$out/quiln" "$out/lo"
export QUILN_REGISTRY_DIR="$out/registry"
"$bin/quiln-host" register "$bin/libQuiln.so" >/dev/null

mapfile -t files < <(cd "$corpus" && find . -type f -name '*.rtf' | sed 's|^\./||' | sort)
source "$root/bench/fidelity_common.sh"

# The Word files, once (kept): LibreOffice saves each RTF file as Word 97.
link_todo "$out/doc" doc
(( ${#todo[@]} )) && lo --convert-to "doc:MS Word 97" --outdir "$out/doc" "${todo[@]}"
rm -rf "$out/links"

# LibreOffice's text of each Word file, and the PDF of the long ones (kept).
todo=()
for f in "${files[@]}"; do
  k=$(key "$f")
  [[ -f "$out/doc/$k.doc" && ! -f "$out/lo/$k.txt" ]] && todo+=("$out/doc/$k.doc")
done
fidelity_lo doc "${todo[@]}"

# Ours.
keys=()
for f in "${files[@]}"; do
  k=$(key "$f")
  [[ -f "$out/doc/$k.doc" ]] || { echo "LibreOffice made no Word file of $f" >&2; continue; }
  keys+=("$k")
  fidelity_ours FileOpenMsWord "$out/doc/$k.doc" "$k"
done

python3 "$root/bench/fidelity_compare.py" "$out" "${keys[@]}"
