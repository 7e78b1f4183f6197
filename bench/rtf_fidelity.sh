#!/usr/bin/env bash
# How much of the text of RTF written by other programs comes in: every file of the corpus
# (../shared/rtf-corpus beside the project, or the folder given) is opened through the host
# (FileOpenRTF, then ExportFile 0 for the body's plain text) and compared with LibreOffice's
# text conversion of the same file, as sequences of lower-cased words (difflib's ratio).
# Files where LibreOffice reads fewer than 3 words are passed over. The long files (3000
# words or more) also compare their page counts (ExportPDF against LibreOffice's PDF).
# LibreOffice's results are kept in the build folder between runs.
# The plain-text export holds the body's text only, never a table's cells; a second figure,
# labelled "with tables", compares the text of the Unicode HTML export instead (ExportEHTML,
# tags taken out), which writes each table's cells where the table stands.
# Usage: bench/rtf_fidelity.sh [BUILD-FOLDER] [CORPUS-FOLDER]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/rel}" && pwd)
corpus=$(cd "${2:-$root/../shared/rtf-corpus}" && pwd)
out="$build/rtf-fidelity"
bin="$build/bin"
mkdir -p "$out/quiln" "$out/lo"
export QUILN_REGISTRY_DIR="$out/registry"
"$bin/quiln-host" register "$bin/libQuiln.so" >/dev/null

mapfile -t files < <(cd "$corpus" && find . -type f -name '*.rtf' | sed 's|^\./||' | sort)
source "$root/bench/fidelity_common.sh"

# LibreOffice, once for all files (kept): its text, and for the long files its PDF.
link_todo "$out/lo" txt
fidelity_lo rtf "${todo[@]}"
rm -rf "$out/links"

# Ours.
for f in "${files[@]}"; do fidelity_ours FileOpenRTF "$corpus/$f" "$(key "$f")"; done

python3 "$root/bench/fidelity_compare.py" "$out" "${files[@]}"
