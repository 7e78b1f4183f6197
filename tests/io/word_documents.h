// Documents of ours saved as Word files by LibreOffice at test time (never committed),
// with damaged copies of them: the Word reader's fixtures. Made once per build folder into
// made-fixtures/doc/pass and fail, in one LibreOffice run.
#pragma once
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "tests/io/made_documents.h"

namespace worddocs {

namespace fs = std::filesystem;

inline std::string ListStyles()
{
    auto number = [](int level, const char* format, int shown) {
        // Chinese numbers are Chinese counting in Word only when the number's characters are Chinese.
        const std::string chars = format[0] == '1' || format[0] == 'I' ? "" : " text:style-name=\"ZhChars\"";
        return "<text:list-level-style-number text:level=\"" + std::to_string(level) + "\"" + chars +
               " style:num-suffix=\".\" style:num-format=\"" + format + "\" text:display-levels=\"" +
               std::to_string(shown) + "\"/>";
    };
    std::string s;
    s += "<text:list-style style:name=\"Decimal\">" + number(1, "1", 1) + number(2, "1", 2) + "</text:list-style>\n";
    s += "<text:list-style style:name=\"Chinese\">" + number(1, "一, 二, 三, ...", 1) + "</text:list-style>\n";
    s += "<text:list-style style:name=\"Roman\">" + number(1, "I", 1) + "</text:list-style>\n";
    s += "<style:style style:name=\"ZhChars\" style:family=\"text\"><style:text-properties style:language-asian=\"zh\" style:country-asian=\"CN\"/></style:style>\n";
    s += "<style:style style:name=\"Zh\" style:family=\"paragraph\"><style:text-properties style:language-asian=\"zh\" style:country-asian=\"CN\" fo:language=\"zh\" fo:country=\"CN\"/></style:style>\n";
    s += "<text:list-style style:name=\"Bullets\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"●\"/></text:list-style>\n";
    return s;
}

inline std::string Items(const char* style, int count, const char* word, const char* paragraphStyle = "Left")
{
    std::string d = std::string("<text:list text:style-name=\"") + style + "\">";
    for (int i = 1; i <= count; ++i)
        d += std::string("<text:list-item><text:p text:style-name=\"") + paragraphStyle + "\">" + word + " " +
             std::to_string(i) + "</text:p></text:list-item>";
    return d + "</text:list>\n";
}

// Lists of several levels and formats, fields, a table merged both ways and a footnote.
inline std::string FeaturesDocument()
{
    std::string d = madedocs::FodtHead();
    const std::size_t stylesEnd = d.find("</office:automatic-styles>");
    d.insert(stylesEnd, ListStyles());
    d += "<text:p>列表 lists</text:p>\n";
    d += "<text:list text:style-name=\"Decimal\"><text:list-item><text:p>top one</text:p>"
         "<text:list><text:list-item><text:p>nested one</text:p></text:list-item><text:list-item><text:p>nested two</text:p></text:list-item></text:list>"
         "</text:list-item><text:list-item><text:p>top two</text:p></text:list-item></text:list>\n";
    d += Items("Bullets", 2, "bullet");
    d += Items("Chinese", 21, "汉字", "Zh");
    d += Items("Roman", 13, "roman");
    d += "<text:p>time <text:time style:data-style-name=\"N1\" text:time-value=\"12:00:00\">12:00</text:time> end</text:p>\n";
    d += "<text:p>link <text:a xlink:type=\"simple\" xlink:href=\"http://example.com/page\">the site</text:a> end</text:p>\n";
    d += "<text:p><text:bookmark text:name=\"mark\"/>mark <text:a xlink:type=\"simple\" xlink:href=\"#mark\">inner text</text:a> "
         "page <text:bookmark-ref text:reference-format=\"page\" text:ref-name=\"mark\">1</text:bookmark-ref> end</text:p>\n";
    d += "<text:p>space\u00a0here" + madedocs::Footnote(1, "脚注 note") + "</text:p>\n";
    // Row 1: one cell over two columns and a cell over two rows; row 2: two cells under it.
    d += "<table:table table:name=\"Both\" table:style-name=\"Tbl\"><table:table-column table:number-columns-repeated=\"3\"/>"
         "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\"><text:p>wide</text:p></table:table-cell>"
         "<table:covered-table-cell/><table:table-cell table:number-rows-spanned=\"2\" office:value-type=\"string\"><text:p>tall</text:p></table:table-cell></table:table-row>"
         "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>c1</text:p></table:table-cell>"
         "<table:table-cell office:value-type=\"string\"><text:p>c2</text:p></table:table-cell><table:covered-table-cell/></table:table-row>"
         "</table:table>\n";
    d += "<text:p>after table</text:p>\n";
    return d + madedocs::FodtTail();
}

// Six paragraphs of 10.5-point text (their marks in the default 12 points), one for each way a writer gives line spacing: none
// (single), 1.5 and double lines, 130 %, at least 0.5 cm and exactly 0.6 cm.
inline std::string SpacingDocument()
{
    std::string d = madedocs::FodtHead();
    const std::size_t stylesEnd = d.find("</office:automatic-styles>");
    const auto style = [](const char* name, const char* spacing) {
        return std::string(" <style:style style:name=\"") + name + "\" style:family=\"paragraph\"><style:paragraph-properties " +
               spacing + "/></style:style>\n";
    };
    d.insert(stylesEnd, style("Single", "") + style("Half", "fo:line-height=\"150%\"") + style("Twice", "fo:line-height=\"200%\"") +
                            style("Some", "fo:line-height=\"130%\"") + style("AtLeast", "style:line-height-at-least=\"0.5cm\"") +
                            style("Exactly", "fo:line-height=\"0.6cm\""));
    for (const char* name : {"Single", "Half", "Twice", "Some", "AtLeast", "Exactly"})
        d += std::string("<text:p text:style-name=\"") + name + "\"><text:span text:style-name=\"Song\">" + name +
             " spacing: a paragraph long enough to wrap onto a second line of the page, so that the gap between "
             "its lines shows in the layout of the page as well as in the code of its end.</text:span></text:p>\n";
    return d + madedocs::FodtTail();
}

// Words in faces no machine has, each declared with its kind of face (roman, swiss,
// modern), to see that a reader draws each in a face of that kind.
inline std::string UnknownFacesDocument()
{
    std::string d = madedocs::FodtHead();
    const std::size_t declsEnd = d.find("</office:font-face-decls>");
    d.insert(declsEnd, R"( <style:font-face style:name="Noname" svg:font-family="Noname" style:font-family-generic="roman"/>
 <style:font-face style:name="Unknownface" svg:font-family="Unknownface" style:font-family-generic="swiss"/>
 <style:font-face style:name="Nomono" svg:font-family="Nomono" style:font-family-generic="modern" style:font-pitch="fixed"/>
)");
    const std::size_t stylesEnd = d.find("</office:automatic-styles>");
    for (const char* face : {"Noname", "Unknownface", "Nomono"})
        d.insert(stylesEnd, std::string(" <style:style style:name=\"F") + face +
                                "\" style:family=\"text\"><style:text-properties style:font-name=\"" + face +
                                "\"/></style:style>\n");
    d += "<text:p><text:span text:style-name=\"FNoname\">Roman</text:span> <text:span text:style-name=\"FUnknownface\">"
         "Swiss</text:span> <text:span text:style-name=\"FNomono\">Modern</text:span></text:p>\n";
    return d + madedocs::FodtTail();
}

// Sets the encrypted flag (0x0100 of the flags word at 0x0A of the file information block,
// which starts the WordDocument stream with the identifier A5EC) in a copy.
inline bool MarkEncrypted(std::vector<std::uint8_t>& bytes)
{
    for (std::size_t at = 512; at + 12 < bytes.size(); at += 512)
        if (bytes[at] == 0xEC && bytes[at + 1] == 0xA5) {
            bytes[at + 0x0B] |= 0x01;
            return true;
        }
    return false;
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// made-fixtures/doc under `root`: pass holds the converted documents, fail their damaged
// copies (cut short, marked encrypted) and hang copies with bits flipped. False with the reason
// when LibreOffice could not make them.
inline bool MakeWordFixtures(const fs::path& root, const std::vector<std::uint8_t>& png,
                             const std::vector<std::uint8_t>& jpeg, std::string& error)
{
    const fs::path made = root / "doc-source";
    if (!madedocs::MakeConvertedFiles(made,
                                      {{"sample", madedocs::SampleDocument(png, jpeg)},
                                       {"listed", madedocs::ListedDocument(png)},
                                       {"features", FeaturesDocument()}},
                                      "doc", error))
        return false;
    const fs::path pass = root / "doc" / "pass", fail = root / "doc" / "fail", hang = root / "doc" / "hang";
    for (const fs::path& dir : {pass, fail, hang}) fs::create_directories(dir);
    for (const char* name : {"sample", "listed", "features"}) {
        const std::vector<std::uint8_t> bytes = madedocs::ReadBytes(made / (std::string(name) + ".doc"));
        WriteBytes(pass / (std::string(name) + ".doc"), bytes);
        WriteBytes(fail / (std::string(name) + "_cut.doc"),
                   std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 3)));
        // Flipped bits may still decode: they must only finish, read or refused.
        std::vector<std::uint8_t> flipped = bytes;
        for (std::size_t at = flipped.size() / 4; at < flipped.size(); at += 97) flipped[at] ^= 0x5A;
        WriteBytes(hang / (std::string(name) + "_flipped.doc"), flipped);
        std::vector<std::uint8_t> encrypted = bytes;
        if (MarkEncrypted(encrypted)) WriteBytes(fail / (std::string(name) + "_encrypted.doc"), encrypted);
    }
    return true;
}

// made-fixtures under the build folder, shared by the test programs that need Word files:
// made on first use under a lock (programs run side by side), with the pictures made by
// ImageMagick's `convert`. The reason is in `error` when they could not be made.
inline fs::path SharedWordFixtures(const fs::path& buildDir, const std::string& convert, std::string& error)
{
    const fs::path root = buildDir / "made-fixtures";
    const fs::path source = root / "doc-source";
    fs::create_directories(source);
    const int lock = ::open((root / "doc.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    const fs::path png = source / "picture.png", jpeg = source / "picture.jpg";
    if (!fs::exists(png) || !fs::exists(jpeg)) {
        std::system((convert + " -size 60x40 gradient:red-blue png24:'" + png.string() + "'").c_str());
        std::system((convert + " -size 60x40 gradient:green-yellow '" + jpeg.string() + "'").c_str());
    }
    MakeWordFixtures(root, madedocs::ReadBytes(png), madedocs::ReadBytes(jpeg), error);
    if (lock >= 0) ::close(lock);
    return root;
}

} // namespace worddocs
