// Documents the project writes as flat OpenDocument text (.fodt) and has LibreOffice
// Writer, run headless, save as RTF: real word-processor RTF for the reader's tests and
// the import benchmark. All the files of a build folder are converted in one batch and
// kept; a document is converted again only when its text changed.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace madedocs {

namespace fs = std::filesystem;

// Encodes bytes as standard Base64, turning each group of three input bytes into four digits, with
// '=' padding at the end. In the last group a missing byte counts as zero, and each digit that
// would come only from missing bytes becomes '='. For example, the two bytes 0x4D 0x61 give v =
// 0x4D6100, which yields the digits 19, 22 and 4 and then '=', so the result is "TWE=". Empty
// input gives an empty string.
inline std::string Base64(const std::vector<std::uint8_t>& bytes)
{
    static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // b1 and b2 are read only when they exist, so the last short group never indexes past the
        // end of bytes.
        const std::uint32_t b0 = bytes[i], b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                            b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const std::uint32_t v = b0 << 16 | b1 << 8 | b2;
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        // The third digit takes its bits from b1 (and b2), so it is padding only when b1 is
        // missing. The fourth digit is padding whenever b2 is missing.
        out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

// Reads the whole file in binary mode, so no newline translation changes the bytes. If the file
// cannot be opened, the stream is empty and the result is an empty vector.
inline std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The head of every document: the faces, and the automatic styles the body names.
inline std::string FodtHead()
{
    // Leaves office:document, office:body and office:text open, so a document is always
    // FodtHead(), then body elements, then FodtTail(). Every style name the builders below use
    // ("Song", "Bold", "Centre", "Tbl", "Float", "Numbered" and so on) is declared here. Adding a
    // style to the body without declaring it here would leave it unresolved.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
 <style:font-face style:name="Times New Roman" svg:font-family="'Times New Roman'" style:font-family-generic="roman"/>
 <style:font-face style:name="Arial" svg:font-family="Arial" style:font-family-generic="swiss"/>
 <style:font-face style:name="Courier New" svg:font-family="'Courier New'" style:font-family-generic="modern"/>
 <style:font-face style:name="SimSun" svg:font-family="SimSun" style:font-charset="x-symbol"/>
 <style:font-face style:name="宋体" svg:font-family="宋体"/>
 <style:font-face style:name="黑体" svg:font-family="黑体"/>
 <style:font-face style:name="楷体" svg:font-family="楷体"/>
</office:font-face-decls>
<office:automatic-styles>
 <style:style style:name="Song" style:family="text"><style:text-properties style:font-name="Times New Roman" style:font-name-asian="宋体" fo:font-size="10.5pt" style:font-size-asian="10.5pt"/></style:style>
 <style:style style:name="Hei" style:family="text"><style:text-properties style:font-name="Arial" style:font-name-asian="黑体" fo:font-size="16pt" style:font-size-asian="16pt"/></style:style>
 <style:style style:name="Kai" style:family="text"><style:text-properties style:font-name="Courier New" style:font-name-asian="楷体" fo:font-size="12pt" style:font-size-asian="12pt"/></style:style>
 <style:style style:name="Bold" style:family="text"><style:text-properties fo:font-weight="bold" style:font-weight-asian="bold"/></style:style>
 <style:style style:name="Italic" style:family="text"><style:text-properties fo:font-style="italic" style:font-style-asian="italic"/></style:style>
 <style:style style:name="Under" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 <style:style style:name="Double" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-type="double" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 <style:style style:name="Dotted" style:family="text"><style:text-properties style:text-underline-style="dotted" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 <style:style style:name="Red" style:family="text"><style:text-properties fo:color="#ff0000"/></style:style>
 <style:style style:name="Blue" style:family="text"><style:text-properties fo:color="#0000ff"/></style:style>
 <style:style style:name="Left" style:family="paragraph"><style:paragraph-properties fo:text-align="start"/></style:style>
 <style:style style:name="Centre" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
 <style:style style:name="Right" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
 <style:style style:name="Justify" style:family="paragraph"><style:paragraph-properties fo:text-align="justify"/></style:style>
 <style:style style:name="Indent" style:family="paragraph"><style:paragraph-properties fo:margin-left="0.74cm" fo:margin-right="0.5cm" fo:text-indent="0.74cm"/></style:style>
 <style:style style:name="Hanging" style:family="paragraph"><style:paragraph-properties fo:margin-left="1.48cm" fo:text-indent="-0.74cm"/></style:style>
 <style:style style:name="Tbl" style:family="table"><style:table-properties style:width="10cm" table:align="center"/></style:style>
 <style:style style:name="Float" style:family="graphic"><style:graphic-properties style:wrap="parallel" style:horizontal-pos="from-left" style:horizontal-rel="paragraph" style:vertical-pos="top" style:vertical-rel="paragraph"/></style:style>
 <style:style style:name="Inline" style:family="graphic"><style:graphic-properties style:vertical-pos="top" style:vertical-rel="baseline"/></style:style>
 <text:list-style style:name="Numbered"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"><style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties></text:list-level-style-number></text:list-style>
</office:automatic-styles>
<office:body><office:text>
)";
}

// Closes exactly the three elements that FodtHead leaves open, in reverse order.
inline std::string FodtTail()
{
    return "</office:text></office:body></office:document>\n";
}

// Embeds the image bytes as Base64 inside office:binary-data, so the .fodt carries the picture
// with no separate file. A floating picture gets the "Float" style, is anchored to the paragraph
// and is offset 1cm across and 0cm down. Otherwise it gets the "Inline" style and as-char
// anchoring, so it sits in the line like a character. The width and height are ODF lengths such as
// "1.5cm" and are written as given.
inline std::string Picture(const std::string& name, const std::vector<std::uint8_t>& bytes, bool floating,
                           const char* width, const char* height)
{
    std::ostringstream s;
    s << "<draw:frame draw:style-name=\"" << (floating ? "Float" : "Inline") << "\" draw:name=\"" << name
      << "\" text:anchor-type=\"" << (floating ? "paragraph" : "as-char") << "\" svg:width=\"" << width
      << "\" svg:height=\"" << height << "\"" << (floating ? " svg:x=\"1cm\" svg:y=\"0cm\"" : "")
      << "><draw:image><office:binary-data>" << Base64(bytes) << "</office:binary-data></draw:image></draw:frame>";
    return s.str();
}

// n is used both as the id suffix ("ftn1") and as the visible citation number. Callers therefore
// number their notes from 1 upward without repeats, which keeps the ids unique within a document.
// The text is placed into the XML as is.
inline std::string Footnote(int n, const std::string& text)
{
    return "<text:note text:id=\"ftn" + std::to_string(n) + "\" text:note-class=\"footnote\"><text:note-citation>" +
           std::to_string(n) + "</text:note-citation><text:note-body><text:p>" + text +
           "</text:p></text:note-body></text:note>";
}

// A 3 x 2 table whose first row is one cell over both columns.
inline std::string MergedTable(const std::string& name)
{
    // The covered-table-cell fills the second column slot of the first row, which the spanned cell
    // occupies. The two columns are declared as a single column element repeated twice. The given
    // name becomes table:name, so callers pass a distinct name for each table in a document.
    return "<table:table table:name=\"" + name + "\" table:style-name=\"Tbl\"><table:table-column table:number-columns-repeated=\"2\"/>"
           "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\"><text:p>合并 merged</text:p></table:table-cell><table:covered-table-cell/></table:table-row>"
           "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>甲 A</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>乙 B</text:p></table:table-cell></table:table-row>"
           "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>丙 C</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>丁 D</text:p></table:table-cell></table:table-row>"
           "</table:table>\n";
}

// The sample: Chinese and Latin text in several faces and sizes, bold, italic, the
// underline kinds, colours, alignments and indents, the merged table, an inline PNG and
// JPEG, a floating picture and two footnotes.
inline std::string SampleDocument(const std::vector<std::uint8_t>& png, const std::vector<std::uint8_t>& jpeg)
{
    // Elements appear in the document in the order they are appended here.
    std::string d = FodtHead();
    d += "<text:p text:style-name=\"Centre\"><text:span text:style-name=\"Hei\">标题 Title</text:span></text:p>\n";
    // The Song span stays open across the style spans and footnote 1, so the citation sits inside
    // it and closes just before the paragraph ends.
    d += "<text:p text:style-name=\"Justify\"><text:span text:style-name=\"Song\">正文宋体 Body text in Times, "
         "<text:span text:style-name=\"Bold\">粗体 bold</text:span> <text:span text:style-name=\"Italic\">斜体 italic</text:span> "
         "<text:span text:style-name=\"Under\">下划线 under</text:span> <text:span text:style-name=\"Double\">双线 double</text:span> "
         "<text:span text:style-name=\"Dotted\">点线 dotted</text:span> <text:span text:style-name=\"Red\">红 red</text:span> "
         "<text:span text:style-name=\"Blue\">蓝 blue</text:span>" + Footnote(1, "第一个脚注 first note") + "</text:span></text:p>\n";
    d += "<text:p text:style-name=\"Right\"><text:span text:style-name=\"Kai\">楷体右对齐 right aligned</text:span></text:p>\n";
    d += "<text:p text:style-name=\"Indent\">首行缩进的段落 an indented paragraph with a first-line indent and a right indent that wraps over two lines of text.</text:p>\n";
    // Footnote 2 follows footnote 1 in document order, keeping the ids ftn1 and ftn2 distinct and
    // in sequence.
    d += "<text:p text:style-name=\"Hanging\">悬挂缩进 hanging indent" + Footnote(2, "second note 第二") + "</text:p>\n";
    // The table goes at body level between two paragraphs, not inside a paragraph.
    d += MergedTable("Table1");
    // Both inline pictures are 1.5cm by 1cm, so the reader sees a PNG and a JPEG of the same size,
    // side by side in one line of text.
    d += "<text:p text:style-name=\"Left\">图片 pictures " + Picture("png", png, false, "1.5cm", "1cm") + " and " +
         Picture("jpeg", jpeg, false, "1.5cm", "1cm") + " inline.</text:p>\n";
    // The floating picture comes before the paragraph's text and reuses the PNG bytes at a larger
    // size, 3cm by 2cm, so its frame differs from the inline one.
    d += "<text:p text:style-name=\"Left\">" + Picture("float", png, true, "3cm", "2cm") +
         "浮动图片 a floating picture beside this paragraph.</text:p>\n";
    d += "<text:p text:style-name=\"Left\">结尾 the end.</text:p>\n";
    return d + FodtTail();
}

// A short document: a paragraph with a PNG 2.54 cm by 1.27 cm (one inch by half an inch), a
// plain 2 x 2 table and a numbered list of three items.
inline std::string ListedDocument(const std::vector<std::uint8_t>& png)
{
    std::string d = FodtHead();
    // 2.54cm by 1.27cm is exactly 1in by 0.5in, the size ListedPage gives the same PNG, so the two
    // sources describe matching content.
    d += "<text:p text:style-name=\"Left\">picture " + Picture("png", png, false, "2.54cm", "1.27cm") + " here</text:p>\n";
    d += "<table:table table:name=\"Plain\" table:style-name=\"Tbl\"><table:table-column table:number-columns-repeated=\"2\"/>";
    // The row labels give the cells A1 B1 in the first row and A2 B2 in the second.
    for (const char* row : {"1", "2"})
        d += std::string("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>A") + row +
             "</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>B" + row +
             "</text:p></table:table-cell></table:table-row>";
    // The list uses the "Numbered" list style from FodtHead: arabic numbers followed by ".".
    d += "</table:table>\n<text:list text:style-name=\"Numbered\">";
    for (const char* item : {"first", "second", "third"})
        d += std::string("<text:list-item><text:p>") + item + " item</text:p></text:list-item>";
    // A closing paragraph after the list lets a reader check that list numbering ends where the
    // list ends.
    d += "</text:list>\n<text:p>after the list</text:p>\n";
    return d + FodtTail();
}

// A short web page: a paragraph with a PNG shown one inch by half an inch, a plain 2 x 2
// table and a numbered list of three items. Its name ends in ".html" for MakeRtfFiles.
inline std::string ListedPage(const std::vector<std::uint8_t>& png)
{
    // The PNG goes inline as a data: URI, so the page, like the .fodt documents, needs no file
    // beside it.
    std::string d = "<!DOCTYPE html>\n<html><body>\n<p>picture <img src=\"data:image/png;base64," + Base64(png) +
                    "\" style=\"width:1in;height:0.5in\"> here</p>\n<table border=\"1\">";
    for (const char* row : {"1", "2"})
        d += std::string("<tr><td>A") + row + "</td><td>B" + row + "</td></tr>";
    d += "</table>\n<ol>";
    // Each list item gets the text "<item> item", the same three texts that ListedDocument writes.
    for (const char* item : {"first", "second", "third"}) d += std::string("<li>") + item + " item</li>";
    return d + "</ol>\n<p>after the list</p>\n</body></html>\n";
}

// A long document: pages of mixed Chinese and Latin text in several faces, list-like
// paragraphs, a table and a picture every few paragraphs, and footnotes.
inline std::string LongDocument(int paragraphs, const std::vector<std::uint8_t>& png)
{
    // Faces cycle with p % 3, so paragraph 1 uses Song, paragraph 2 Hei, paragraph 3 Kai, and then
    // the cycle repeats.
    static const char* const faces[] = {"Song", "Hei", "Kai"};
    std::string d = FodtHead();
    int note = 0;
    for (int p = 0; p < paragraphs; ++p) {
        const char* face = faces[p % 3];
        std::string text = "<text:span text:style-name=\"" + std::string(face) + "\">";
        // Visible numbering starts at 1 (p + 1), while every period test below works on the
        // zero-based p.
        text += "第" + std::to_string(p + 1) + "段 Paragraph " + std::to_string(p + 1) +
                ": 中文与英文混排的正文，mixed Chinese and Latin text that runs over several lines of the page, ";
        text += "<text:span text:style-name=\"Bold\">重点 key words</text:span> and more ordinary words follow here.";
        text += "</text:span>";
        // Notes fall at p = 7, 32, 57, 82 and so on. note is incremented before use, so the notes
        // are numbered 1, 2, 3 in order and their ids stay unique; 100 paragraphs give four notes.
        // With paragraphs at 7 or fewer there are no notes.
        if (p % 25 == 7) {
            ++note;
            text += Footnote(note, "注释 note " + std::to_string(note));
        }
        // When p % 10 is 3 the paragraph gets a hanging indent and a bullet, so it looks like a
        // list item without a real list (p = 3, 13, 23...). When p % 10 is 5 it gets the
        // first-line indent, and every other paragraph is justified.
        const char* style = p % 10 == 3 ? "Hanging" : p % 10 == 5 ? "Indent" : "Justify";
        if (p % 10 == 3) text = "• " + text;
        d += "<text:p text:style-name=\"" + std::string(style) + "\">" + text + "</text:p>\n";
        // A merged table follows paragraphs p = 15, 45, 75 and so on. Each is named after its p
        // ("T15"), which keeps the table names distinct.
        if (p % 30 == 15) d += MergedTable("T" + std::to_string(p));
        // A 2cm by 1.5cm picture follows p = 29, 59 and so on, so it takes at least 30 paragraphs
        // to get any picture. A paragraphs value of zero or less yields only the head and the
        // tail.
        if (p % 30 == 29) d += "<text:p>" + Picture("p" + std::to_string(p), png, false, "2cm", "1.5cm") + "</text:p>\n";
    }
    return d + FodtTail();
}

// LibreOffice's program, or empty when it is not installed.
inline std::string FindSoffice()
{
    // Checks these fixed paths in order and returns the first that exists; it does not search
    // PATH.
    for (const char* p : {"/usr/bin/soffice", "/usr/bin/libreoffice", "/usr/lib/libreoffice/program/soffice"})
        if (fs::exists(p)) return p;
    return {};
}

// Writes each document as dir/<name>.fodt, or dir/<name> for a name that ends in ".html"
// or ".rtf" (only when its text changed), and has LibreOffice convert every changed one to
// dir/<name without its extension>.<format> ("rtf", "doc", "pdf"), one run for each kind of
// source.
// False, with the reason, when LibreOffice is missing or a file did not come out.
inline bool MakeConvertedFiles(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& documents,
                               const std::string& format, std::string& error)
{
    // The folder and its parents are created first, so the source writes, the profile and the log
    // all have somewhere to go.
    fs::create_directories(dir);
    auto endsWith = [](const std::string& name, const std::string& end) {
        // The name must be strictly longer than the ending, so a name that is exactly ".rtf" does
        // not count and is written as ".rtf.fodt".
        return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
    };
    auto isPage = [&](const std::string& name) { return endsWith(name, ".html"); };
    // Names ending in ".html" or ".rtf" are written under their own name; every other name gets
    // ".fodt" appended.
    auto named = [&](const std::string& name) { return isPage(name) || endsWith(name, ".rtf"); };
    auto outOf = [&](const std::string& name) {
        // The output is the source name with its extension swapped for the format. With format
        // "rtf", "sample" gives dir/sample.rtf and "page.html" gives dir/page.rtf, while "x.rtf"
        // with format "doc" gives dir/x.doc.
        return dir / ((named(name) ? fs::path(name).stem().string() : name) + "." + format);
    };
    std::vector<fs::path> staleDocuments, stalePages;
    for (const auto& [name, text] : documents) {
        const fs::path source = dir / (named(name) ? name : name + ".fodt");
        std::ifstream old(source, std::ios::binary);
        // A missing source reads as an empty string, so a new document always counts as changed
        // unless its text is empty.
        const std::string previous{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
        // A document is skipped only when its text is unchanged and its output still exists, so
        // deleting an output is enough to have it converted again.
        if (previous == text && fs::exists(outOf(name))) continue;
        // The old output is removed right after the new source is written, so the final existence
        // check can only pass if this run produced the file. Pages go to their own list because
        // they need a different input filter.
        std::ofstream(source, std::ios::binary) << text;
        fs::remove(outOf(name));
        (isPage(name) ? stalePages : staleDocuments).push_back(source);
    }
    // When nothing changed the call succeeds without needing LibreOffice at all.
    if (staleDocuments.empty() && stalePages.empty()) return true;
    const std::string soffice = FindSoffice();
    if (soffice.empty()) {
        error = "LibreOffice is not installed (scripts/setup installs libreoffice-writer-nogui)";
        return false;
    }
    // A web page opens in the writer's own HTML filter, so that it converts like a document;
    // its output then needs the writer's export filter named.
    const std::string target = format == "rtf" ? "'rtf:Rich Text Format'" : format == "doc" ? "'doc:MS Word 97'" : format;
    // At most two runs: changed documents first with no input filter, then changed pages with the
    // HTML filter. An empty batch is skipped.
    for (const auto& [stale, filter] : {std::pair{&staleDocuments, ""}, std::pair{&stalePages, " --infilter='HTML (StarWriter)'"}}) {
        if (stale->empty()) continue;
        // A profile kept under dir/profile is passed as the user installation, so these
        // conversions do not use the user's own LibreOffice profile. All outputs go to dir.
        std::string command = soffice + " --headless --norestore --nolockcheck -env:UserInstallation=file://" +
                              (dir / "profile").string() + filter + " --convert-to " + target + " --outdir '" +
                              dir.string() + "'";
        // Every stale file of the batch is appended in single quotes, so one LibreOffice start
        // converts the whole batch.
        for (const fs::path& f : *stale) command += " '" + f.string() + "'";
        // Standard output and errors go to soffice.log, which each run overwrites, so the log
        // holds only the latest batch.
        command += " >'" + (dir / "soffice.log").string() + "' 2>&1";
        // A nonzero exit status from the shell stops at once, before any later batch runs.
        if (std::system(command.c_str()) != 0) {
            error = "LibreOffice failed: see " + (dir / "soffice.log").string();
            return false;
        }
    }
    // Checks every document, not only the changed ones, so success means an output exists for each
    // name.
    for (const auto& [name, text] : documents)
        if (!fs::exists(outOf(name))) {
            // Only the first missing output is reported.
            error = "LibreOffice wrote no " + outOf(name).filename().string();
            return false;
        }
    return true;
}

// Converts the documents to RTF, with the skipping of unchanged documents, the batching and the
// error reporting of MakeConvertedFiles.
inline bool MakeRtfFiles(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& documents,
                         std::string& error)
{
    return MakeConvertedFiles(dir, documents, "rtf", error);
}

} // namespace madedocs
