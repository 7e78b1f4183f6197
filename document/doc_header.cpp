/*
 * Reads, writes and checks the native file header and its password protection. Load checks the
 * magic, then the version, then the salt and digest, asking for the password when one is set. Only
 * then does it read the page settings, into a copy that replaces this header once LoadSettings
 * accepts them. Store writes the same fields in the same order, with zeros for the reserved ints.
 * The password methods compare or replace the digest that DigestPassword makes from the salt and a
 * password.
 */
#include "document/doc_header.h"

#include <cstring>

#include "platform/base/system.h"
#include "platform/ui/message_box.h"

namespace {

// The largest font size of the page number and the header a file may carry.
constexpr std::int32_t kMaxFontTwips = 32767;

// Inclusive at both ends: InRange(10000, 0, 10000) is true and InRange(10001, 0, 10000) is false.
bool InRange(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return value >= low && value <= high;
}

} // namespace

CDocHeader::CDocHeader(CQlDoc* owner) : m_owner(owner)
{
    // Each construction reseeds the generator from the clock, then takes the salt as the next
    // value cut to 16 bits.
    plat::RandomSeed(static_cast<std::uint32_t>(plat::Now()));
    m_salt = static_cast<std::int16_t>(plat::RandomNext());
}

const CDocHeader& CDocHeader::NewDocument()
{
    // A function-local static is built once, on the first call, with no owner, so later calls draw
    // no further salt.
    static const CDocHeader newDocument(nullptr);
    return newDocument;
}

bool CDocHeader::Load(plat::Archive& ar)
{
    // A file too short to hold the magic is not one of ours either.
    std::uint8_t magic[kMagicSize] = {};
    // Checked before reading, so a file shorter than the magic field gets the same refusal as a
    // wrong magic.
    if (ar.Remaining() < kMagicSize) {
        plat::MessageBox(u"非法文件");
        return false;
    }
    ar.Read(magic, kMagicSize);
    // Only the first kMagicBytes bytes are compared; the rest of the field is read and ignored.
    if (std::memcmp(magic, kMagic, kMagicBytes) != 0) {
        plat::MessageBox(u"非法文件");
        return false;
    }

    // Read into a copy, so that a refused or damaged file leaves this header as it was
    // (a new document's, after the reset before an open) and no digest of a refused file
    // stays behind to protect the empty document.
    CDocHeader read(*this);
    read.m_majorVersion = ar.ReadU8();
    read.m_minorVersion = ar.ReadU8();
    // With this code at 1.1, a file of 1.2 or 2.0 is refused, while 1.0 or 0.9 is read.
    if (read.m_majorVersion > kMajorVersion ||
        (read.m_majorVersion == kMajorVersion && read.m_minorVersion > kMinorVersion)) {
        plat::MessageBox(plat::Format(u"本软件的版本号是%d.%d；该文件的版本号时%d.%d，请升级软件。",
                                      static_cast<int>(kMajorVersion), static_cast<int>(kMinorVersion),
                                      static_cast<int>(read.m_majorVersion),
                                      static_cast<int>(read.m_minorVersion)));
        return false;
    }

    read.m_salt = ar.ReadI16();
    ar.Read(read.m_digest.data(), read.m_digest.size());
    // The prompt appears only when the stored digest marks a password. A wrong answer returns
    // before any settings are read.
    if (read.HasPassword() && !read.CheckPassword(PromptPassword())) {
        plat::MessageBox(u"口令错误，无法打开文件。");
        return false;
    }

    // If LoadSettings throws, the assignment below is skipped and this header keeps what it held.
    read.LoadSettings(ar);
    *this = read;
    return true;
}

void CDocHeader::LoadSettings(plat::Archive& ar)
{
    m_flag = ar.ReadU8();
    m_paperWidth = ar.ReadI32();
    m_paperHeight = ar.ReadI32();
    m_marginLeft = ar.ReadI32();
    m_marginTop = ar.ReadI32();
    m_marginRight = ar.ReadI32();
    m_marginBottom = ar.ReadI32();
    m_pageNumberFace = ar.ReadString();
    m_pageNumberSize = ar.ReadI32();
    m_pageNumberStyle = ar.ReadU8();
    m_pageNumberOnFirst = ar.ReadU8();
    m_headerText = ar.ReadString();
    m_headerFace = ar.ReadString();
    m_headerSize = ar.ReadI32();
    m_headerRule = ar.ReadU8();
    m_headerOnFirst = ar.ReadU8();
    m_defaultTextColor = ar.ReadU32();
    m_defaultFillColor = ar.ReadU32();
    // The reserved ints take 16 × 4 = 64 bytes, asked of the archive at once; their values are
    // discarded.
    ar.Require(kReservedInts * 4);
    for (int i = 0; i < kReservedInts; ++i) ar.ReadI32();

    // The range checks run only after every field is read, so a bad value is reported at the end
    // of the record.
    if (const char* fault = SettingsFault()) throw plat::ArchiveException(plat::ArchiveException::kBadSchema, fault);
}

const char* CDocHeader::SettingsFault() const
{
    // Paper sides must be at least 1 mm, but margins may be 0; every value is at most kMaxPaperMm.
    // Returns the name of the first field that fails.
    if (!InRange(m_paperWidth, 1, kMaxPaperMm)) return "paper width";
    if (!InRange(m_paperHeight, 1, kMaxPaperMm)) return "paper height";
    for (std::int32_t margin : {m_marginLeft, m_marginTop, m_marginRight, m_marginBottom})
        if (!InRange(margin, 0, kMaxPaperMm)) return "margin";
    if (!InRange(m_pageNumberSize, 0, kMaxFontTwips)) return "page-number size";
    if (!InRange(m_headerSize, 0, kMaxFontTwips)) return "header size";
    // A page-number style or header rule of 3 is out of range and names that field.
    if (!InRange(m_pageNumberStyle, kNoPageNumber, kPageOnly)) return "page-number style";
    if (!InRange(m_headerRule, kNoHeader, kDoubleRule)) return "header rule";
    return nullptr;
}

void CDocHeader::Store(plat::Archive& ar) const
{
    std::uint8_t magic[kMagicSize] = {};
    std::memcpy(magic, kMagic, kMagicBytes);
    ar.Write(magic, kMagicSize);
    ar.WriteU8(kMajorVersion);
    ar.WriteU8(kMinorVersion);
    ar.WriteI16(m_salt);
    ar.Write(m_digest.data(), m_digest.size());
    ar.WriteU8(m_flag);
    ar.WriteI32(m_paperWidth);
    ar.WriteI32(m_paperHeight);
    ar.WriteI32(m_marginLeft);
    ar.WriteI32(m_marginTop);
    ar.WriteI32(m_marginRight);
    ar.WriteI32(m_marginBottom);
    ar.WriteString(m_pageNumberFace);
    ar.WriteI32(m_pageNumberSize);
    ar.WriteU8(m_pageNumberStyle);
    ar.WriteU8(m_pageNumberOnFirst);
    ar.WriteString(m_headerText);
    ar.WriteString(m_headerFace);
    ar.WriteI32(m_headerSize);
    ar.WriteU8(m_headerRule);
    ar.WriteU8(m_headerOnFirst);
    ar.WriteU32(m_defaultTextColor);
    ar.WriteU32(m_defaultFillColor);
    // Zeros are written here whatever values were read into the reserved ints.
    for (int i = 0; i < kReservedInts; ++i) ar.WriteI32(0);
}

bool CDocHeader::CheckPassword(plat::StringView password) const
{
    // Digests the given password with this header's salt; the result must equal the stored digest
    // exactly.
    return DigestPassword(m_salt, password) == m_digest;
}

bool CDocHeader::SetPassword(plat::StringView password)
{
    // Keeps the current salt, whether drawn at construction or read from the file.
    m_digest = DigestPassword(m_salt, password);
    return true;
}

bool CDocHeader::RemovePassword(plat::StringView password)
{
    if (!CheckPassword(password)) {
        plat::MessageBox(u"口令错误，无法解除保护。");
        return false;
    }
    m_digest = PasswordDigest{};
    return true;
}
