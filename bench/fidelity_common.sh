# Sourced by bench/rtf_fidelity.sh and bench/doc_fidelity.sh: the steps both take. Needs
# $out (the run's folder), $corpus, $bin (the build's bin folder) and the array `files`
# (the corpus's files, relative to it).

# A corpus file's name in the run's folders: its path with '/' and ' ' made '_'.
key() { echo "$1" | tr '/ ' '__'; }

# LibreOffice headless with a profile of the run's own; a file it cannot convert is left out.
lo() { timeout 1800 soffice --headless --norestore -env:UserInstallation="file://$out/profile" "$@" >/dev/null 2>&1 || true; }

# Links under $out/links named KEY.rtf to the corpus files that have no DONE/KEY.EXT yet, in
# the array `todo` (LibreOffice names what it writes after its input, and the corpus repeats
# base names).
link_todo() {
  local done=$1 ext=$2 f k
  rm -rf "$out/links"; mkdir -p "$out/links"
  todo=()
  for f in "${files[@]}"; do
    k=$(key "$f")
    [[ -f "$done/$k.$ext" ]] && continue
    ln -s "$corpus/$f" "$out/links/$k.rtf"
    todo+=("$out/links/$k.rtf")
  done
}

# LibreOffice's text of each input file (named KEY.EXT) as $out/lo/KEY.txt, and of the long
# ones (3000 words or more) its PDF.
fidelity_lo() {
  local ext=$1; shift
  (( $# )) || return 0
  lo --convert-to "txt:Text (encoded):UTF8" --outdir "$out/lo" "$@"
  local long=() l k
  for l in "$@"; do
    k=$(basename "$l" ".$ext")
    [[ -f "$out/lo/$k.txt" ]] || : >"$out/lo/$k.txt"
    (( $(wc -w <"$out/lo/$k.txt") >= 3000 )) && long+=("$l")
  done
  (( ${#long[@]} )) && lo --convert-to pdf --outdir "$out/lo" "${long[@]}"
  return 0
}

# Ours: FILE opened through the host with MEMBER (FileOpenRTF, FileOpenMsWord), written as
# $out/quiln/KEY.txt (the body's text), KEY.htm (the Unicode HTML export, with the tables)
# and, where LibreOffice made a PDF, KEY.pdf. One host run a file, so that a file the host
# cannot finish costs only itself.
fidelity_ours() {
  local member=$1 file=$2 k=$3
  rm -rf "$out/quiln/$k".*
  {
    printf '%s "%s" 0\nExportFile 0 "%s"\n' "$member" "$file" "$out/quiln/$k.txt"
    printf 'ExportEHTML "%s" "%s"\n' "$out/quiln/$k.htm" "$out/quiln/$k.lst"
    [[ -f "$out/lo/$k.pdf" ]] && printf 'ExportPDF "%s"\n' "$out/quiln/$k.pdf"
  } >"$out/quiln/$k.qhs"
  timeout 120 "$bin/quiln-host" run "$out/quiln/$k.qhs" >/dev/null 2>&1 || echo "host failed: $file" >&2
}
