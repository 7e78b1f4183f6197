#!/usr/bin/env python3
# The comparison of bench/rtf_fidelity.sh and bench/doc_fidelity.sh: for every file named,
# LibreOffice's text (OUT/lo/KEY.txt) against ours (OUT/quiln/KEY.txt, the plain-text export,
# and OUT/quiln/KEY.htm, the Unicode HTML export, which holds the tables' cells), as
# sequences of lower-cased words (difflib's ratio), with page counts where LibreOffice made
# a PDF (OUT/lo/KEY.pdf against OUT/quiln/KEY.pdf). KEY is the file's path with '/' and ' '
# made '_'. Files where LibreOffice reads fewer than 3 words are passed over.
# Usage: fidelity_compare.py OUT FILE...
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
ratios, blank, tabled, paged, blank_tabled = [], [], [], [], []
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
    if t == 0: blank_tabled.append(f)
    line = f'{r:6.3f} {t:6.3f}  {len(lo):6d} {len(ours):6d}  {f}'
    lp, qp = os.path.join(out, 'lo', k + '.pdf'), os.path.join(out, 'quiln', k + '.pdf')
    if os.path.exists(lp):
        lop, qlp = pages(lp), pages(qp) if os.path.exists(qp) else None
        line += f'  pages LibreOffice {lop} ours {qlp if qlp is not None else "-"}'
        if lop: paged.append((f, lop, qlp))
    print(line)
under = sum(1 for r in ratios if r < 0.9)
print(f'files compared {len(ratios)}, median ratio {statistics.median(ratios):.3f}, '
      f'under 0.9: {under}, blank: {len(blank)}')
print(f'with tables (text of the HTML export): median ratio {statistics.median(tabled):.3f}, '
      f'under 0.9: {sum(1 for r in tabled if r < 0.9)}, blank: {len(blank_tabled)}')
for b in blank: print('  blank:', b)
if paged:
    near = sum(1 for _, lop, qlp in paged if qlp is not None and abs(qlp - lop) <= 0.1 * lop)
    print(f'long files: {len(paged)}, page count within 10 % of LibreOffice\'s: {near}')
