#!/usr/bin/env bash
# The long document of bench/rtf_make_long.cpp, as LibreOffice's RTF or as a Word file that
# LibreOffice saved, opened through the host script (FileOpenRTF or FileOpenMsWord, then
# ExportPDF; for Word the reader program's start included) beside LibreOffice's own headless
# conversion of the same file to PDF, in the same run.
# Usage: bench/open_export.sh rtf|doc [BUILD-FOLDER] [PARAGRAPHS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
format=${1:-}
case "$format" in
  rtf) member=FileOpenRTF; kind=RTF ;;
  doc) member=FileOpenMsWord; kind=Word ;;
  *) echo "usage: bench/open_export.sh rtf|doc [BUILD-FOLDER] [PARAGRAPHS]" >&2; exit 1 ;;
esac
build=$(cd "${2:-$root/build/rel}" && pwd)
paragraphs=${3:-5000}
out="$build/$format-bench"
mkdir -p "$out"
bin="$build/bin"
[[ -x "$bin/quiln-host" ]] || bin="$root/build/bin"
convert=$(command -v convert-im6.q16 || command -v convert)
[[ -f "$out/picture.png" ]] || "$convert" -size 160x120 gradient:red-blue "png24:$out/picture.png"
# The maker writes long.fodt and its RTF; the Word file is converted from the same .fodt.
"$build/bin/quiln_rtf_make_long" "$out" "$out/picture.png" "$paragraphs"
if [[ $format == doc && ( ! -f "$out/long.doc" || "$out/long.fodt" -nt "$out/long.doc" ) ]]; then
  soffice --headless --norestore -env:UserInstallation="file://$out/profile" \
    --convert-to doc --outdir "$out" "$out/long.fodt" >/dev/null 2>&1
fi
ls -l "$out/long.$format"

export QUILN_REGISTRY_DIR="$out/registry"
"$bin/quiln-host" register "$bin/libQuiln.so" >/dev/null
printf '%s "%s" 0\n' "$member" "$out/long.$format" >"$out/open.qhs"
printf '%s "%s" 0\nExportPDF "%s"\n' "$member" "$out/long.$format" "$out/quiln.pdf" >"$out/open-export.qhs"

seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null; echo "$(date +%s.%N) - $s" | bc; }
open_time=$(seconds "$bin/quiln-host" run "$out/open.qhs")
both_time=$(seconds "$bin/quiln-host" run "$out/open-export.qhs")
pages=$(pdfinfo "$out/quiln.pdf" | awk '/^Pages:/ {print $2}')
rm -f "$out/long.pdf"
lo_time=$(seconds soffice --headless --norestore -env:UserInstallation="file://$out/profile" \
            --convert-to pdf --outdir "$out" "$out/long.$format")
lo_pages=$(pdfinfo "$out/long.pdf" | awk '/^Pages:/ {print $2}')
echo "quiln: open ${open_time}s, open and export ${both_time}s, export $(echo "$both_time - $open_time" | bc)s, $pages pages"
echo "LibreOffice: $kind to PDF ${lo_time}s, $lo_pages pages"
