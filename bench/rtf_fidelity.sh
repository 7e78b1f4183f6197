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
key() { echo "$1" | tr '/ ' '__'; }

# LibreOffice, once for all files (kept): its text, and for the long files its PDF. The
# files are given under names of their own (links), since the corpus repeats base names.
profile="file://$out/profile"
links="$out/lo/links"; rm -rf "$links"; mkdir -p "$links"
todo=()
for f in "${files[@]}"; do
  k=$(key "$f")
  [[ -f "$out/lo/$k.txt" ]] && continue
  ln -s "$corpus/$f" "$links/$k.rtf"
  todo+=("$links/$k.rtf")
done
if (( ${#todo[@]} )); then
  timeout 1800 soffice --headless --norestore -env:UserInstallation="$profile" \
    --convert-to "txt:Text (encoded):UTF8" --outdir "$out/lo" "${todo[@]}" >/dev/null 2>&1 || true
  long=()
  for l in "${todo[@]}"; do
    k=$(basename "$l" .rtf)
    [[ -f "$out/lo/$k.txt" ]] || : >"$out/lo/$k.txt"
    (( $(wc -w <"$out/lo/$k.txt") >= 3000 )) && long+=("$l")
  done
  if (( ${#long[@]} )); then
    timeout 1800 soffice --headless --norestore -env:UserInstallation="$profile" \
      --convert-to pdf --outdir "$out/lo" "${long[@]}" >/dev/null 2>&1 || true
  fi
fi
rm -rf "$links"

# Ours: one host run a file, so that a file the host cannot finish costs only itself.
for f in "${files[@]}"; do
  k=$(key "$f")
  rm -rf "$out/quiln/$k".*
  {
    printf 'FileOpenRTF "%s" 0\nExportFile 0 "%s"\n' "$corpus/$f" "$out/quiln/$k.txt"
    printf 'ExportEHTML "%s" "%s"\n' "$out/quiln/$k.htm" "$out/quiln/$k.lst"
    [[ -f "$out/lo/$k.pdf" ]] && printf 'ExportPDF "%s"\n' "$out/quiln/$k.pdf"
  } >"$out/quiln/$k.qhs"
  timeout 120 "$bin/quiln-host" run "$out/quiln/$k.qhs" >/dev/null 2>&1 || echo "host failed: $f" >&2
done

python3 - "$out" "${files[@]}" <<'PY'
import difflib, html, os, re, statistics, subprocess, sys
out, files = sys.argv[1], sys.argv[2:]
def words(path, enc):
    try:
        with open(path, 'rb') as f: data = f.read()
    except OSError:
        return []
    return re.findall(r'\w+', data.decode(enc, errors='replace').lower())
def html_words(path):
    # The page's text with its markup taken out; a block (paragraph, cell) separates words,
    # a run's markup does not.
    try:
        with open(path, 'rb') as f: text = f.read().decode('utf-16', errors='replace')
    except OSError:
        return []
    text = re.sub(r'(?is)^.*?<body>', '', text)
    text = re.sub(r'(?i)</?(div|td|tr|th|table|p|br|li)\b[^>]*>', ' ', text)
    text = re.sub(r'<[^>]*>', '', text)
    return re.findall(r'\w+', html.unescape(text).lower())
def ratio(lo, ours):
    return difflib.SequenceMatcher(None, lo, ours, autojunk=False).ratio() if len(lo) < 20000 else \
        difflib.SequenceMatcher(None, lo, ours).ratio()
def pages(path):
    try:
        info = subprocess.run(['pdfinfo', path], capture_output=True, text=True).stdout
        return int(re.search(r'^Pages:\s+(\d+)', info, re.M).group(1))
    except Exception:
        return None
ratios, blank, tabled = [], [], []
for f in files:
    k = f.replace('/', '_').replace(' ', '_')
    lo = words(os.path.join(out, 'lo', k + '.txt'), 'utf-8-sig')
    if len(lo) < 3:
        continue
    ours = words(os.path.join(out, 'quiln', k + '.txt'), 'utf-16')
    r = ratio(lo, ours)
    t = ratio(lo, html_words(os.path.join(out, 'quiln', k + '.htm')))
    ratios.append(r)
    tabled.append(t)
    if not ours: blank.append(f)
    line = f'{r:6.3f} {t:6.3f}  {len(lo):6d} {len(ours):6d}  {f}'
    lp, qp = os.path.join(out, 'lo', k + '.pdf'), os.path.join(out, 'quiln', k + '.pdf')
    if os.path.exists(lp):
        line += f'  pages LibreOffice {pages(lp)} ours {pages(qp) if os.path.exists(qp) else "-"}'
    print(line)
under = sum(1 for r in ratios if r < 0.9)
print(f'files compared {len(ratios)}, median ratio {statistics.median(ratios):.3f}, '
      f'under 0.9: {under}, blank: {len(blank)}')
print(f'with tables (text of the HTML export): median ratio {statistics.median(tabled):.3f}, '
      f'under 0.9: {sum(1 for r in tabled if r < 0.9)}')
for b in blank: print('  blank:', b)
PY
