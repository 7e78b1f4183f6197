/*
 * Text items are classified by character code, allocated from the item arena, and each one's
 * format, time, height and ascent are kept as one interned stamp whose handle fills the low 24
 * bits of m_bits. Every stamp setter copies the current stamp, changes it and restamps. Restamping
 * interns the new stamp before releasing the old one, so each item always holds one pool
 * reference. Records are written against a running format: a flag byte, the item's format only
 * when it differs from the running one, the time unless in clipboard mode, then the subclass tail.
 * Loading reads them back in the same order, and the factories pick the subclass for a type.
 */
#include "document/text_item.h"

#include <stdexcept>

#include "document/doc_context.h"
#include "document/item_arena.h"
#include "document/names.h"
#include "document/spell_error.h"
#include "document/statistics.h"
#include "platform/base/system.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILN_ITEMS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILN_ITEMS_ON_HEAP 1
#endif
#endif

namespace {

using plat::ArchiveException;

bool IsLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

// Codes outside the switch fall to ranges: ASCII and fullwidth digits (U+FF10 to U+FF19) become
// kItemDigit, and anything else splits at U+04FF.
std::uint16_t ClassifyChar(char16_t c)
{
    switch (c) {
    case 0x0020:
        return kItemSpace;
    case 0x0021: case 0x0025: case 0x0029: case 0x002C: case 0x003A: case 0x003B:
    case 0x003F: case 0x005D: case 0x007D: case 0x00AE: case 0x00B0: case 0x2030:
    case 0x2032: case 0x2033: case 0x2122:
        return kItemWesternClose;
    case 0x0024: case 0x0028: case 0x005B: case 0x007B: case 0x00A9:
        return kItemWesternOpen;
    case 0x002E:
        return kItemFullStop;
    case 0x00B7:
        return kItemCjk;
    case 0x2026: case 0x2103: case 0xFF05:
        return kItemCjkSymbol;
    case 0xFF04: case 0xFFE1: case 0xFFE5:
        return kItemCurrency;
    case 0x2018: case 0x201C: case 0x3008: case 0x300A: case 0x300C: case 0x300E:
    case 0x3010: case 0x3014: case 0x3016: case 0xFF08: case 0xFF3B: case 0xFF5B:
        return kItemCjkOpen;
    case 0x2019: case 0x201D: case 0x3001: case 0x3002: case 0x3009: case 0x300B:
    case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0x3017: case 0xFF01:
    case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
    case 0xFF3D: case 0xFF5D:
        return kItemCjkClose;
    default:
        break;
    }
    if ((c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19)) return kItemDigit;
    // For example, 'A' (U+0041) gives kItemWestern and U+4E2D gives kItemCjk.
    return c <= 0x04FF ? kItemWestern : kItemCjk;
}

void* CTextItem::operator new(std::size_t n)
{
#ifdef QUILN_ITEMS_ON_HEAP
    return ::operator new(n);
#else
    return CItemArena::Instance().Allocate(n);
#endif
}

// Sized delete hands the arena the same size that operator new asked it for.
void CTextItem::operator delete(void* p, std::size_t n)
{
#ifdef QUILN_ITEMS_ON_HEAP
    (void)n;
    ::operator delete(p);
#else
    CItemArena::Instance().Free(p, n);
#endif
}

CTextItem::CTextItem(CDocNode* parent, std::uint16_t type) : CDocNode(parent, type)
{
    // m_bits starts at kBlank, so the blank stamp needs the reference that the destructor or the
    // first Restamp releases.
    CItemStampPool::Instance().AddRef(CItemStampPool::kBlank);
}

CTextItem::~CTextItem()
{
    CItemStampPool::Instance().Release(m_bits & kHandleMask);
}

void CTextItem::Restamp(const CItemStampPool::Stamp& s)
{
    CItemStampPool& pool = CItemStampPool::Instance();
    // Interning first keeps a shared entry's count above zero when s equals the current stamp.
    CItemStampPool::Handle h = pool.Intern(s);
    pool.Release(m_bits & kHandleMask);
    // Only the handle bits change; the flag bits above bit 23 are kept.
    m_bits = (m_bits & ~kHandleMask) | h;
}

void CTextItem::SetFormat(const CCharFormat& f)
{
    // CFormatRef interns f, so equal formats end up with the same handle.
    CFormatRef format(f);
    SetFormatHandle(format.Handle());
}

void CTextItem::SetFormatHandle(CFormatPool::Handle h)
{
    // An unchanged format skips the pool look-up altogether.
    if (Stamp().format == h) return;
    CItemStampPool::Stamp s = Stamp();
    s.format = h;
    Restamp(s);
}

void CTextItem::SetFormatAndTime(CFormatPool::Handle h, std::int32_t t)
{
    CItemStampPool::Stamp s = Stamp();
    s.format = h;
    s.time = t;
    // The whole stamp is compared, so a restamp happens only when the format or the time differs.
    if (!(s == Stamp())) Restamp(s);
}

void CTextItem::SetTime(std::int32_t t)
{
    if (Stamp().time == t) return;
    CItemStampPool::Stamp s = Stamp();
    s.time = t;
    Restamp(s);
}

void CTextItem::SetInsertedBy(std::int16_t author)
{
    // Pooled formats are shared, so the change is made on a copy and interned again.
    if (GetFormat().m_insertedBy == author) return;
    CCharFormat f(GetFormat());
    f.m_insertedBy = author;
    SetFormat(f);
}

void CTextItem::SetDeletedBy(std::int16_t author)
{
    if (GetFormat().m_deletedBy == author) return;
    CCharFormat f(GetFormat());
    f.m_deletedBy = author;
    SetFormat(f);
}

void CTextItem::SetAnnotation(std::int16_t number)
{
    if (GetFormat().m_annotation == number) return;
    CCharFormat f(GetFormat());
    f.m_annotation = number;
    SetFormat(f);
}

void CTextItem::SetFormatField(int fieldId, const CCharFormat& values)
{
    CCharFormat f(GetFormat());
    // SetField reports whether the field changed, so an unchanged field costs no look-up.
    if (f.SetField(fieldId, values)) SetFormat(f);
}

void CTextItem::SetPos(int x, int y)
{
    // The line box stays where it is while the item stays within reach of it.
    int lineTop = GetLineTop();
    m_left = x;
    m_top = y;
    // Example: top 100 with rise 20 gives line top 80; SetPos(x, 130) gives a rise of 50, so the
    // line top stays 80. If y is above the line top, the rise clamps to 0 and the line top follows
    // the item.
    m_lineRise = Clamp16(y - lineTop);
}

void CTextItem::Place(int left, int top, int lineTop, int lineHeight)
{
    m_left = left;
    m_top = top;
    m_lineRise = Clamp16(top - lineTop);
    m_lineHeight = Clamp16(lineHeight);
}

void CTextItem::SetLineBox(int lineTop, int lineHeight)
{
    // The rise is measured from the unchanged m_top, so the item itself does not move.
    m_lineRise = Clamp16(m_top - lineTop);
    m_lineHeight = Clamp16(lineHeight);
}

void CTextItem::Restamp(CItemStampPool::Stamp s, std::uint16_t height, std::uint16_t ascent)
{
    s.height = height;
    s.ascent = ascent;
    Restamp(s);
}

plat::Rect CTextItem::GetRect() const
{
    return plat::Rect(m_left, m_top, m_left + m_width, m_top + GetHeight());
}

plat::Point CTextItem::GetCentre() const
{
    // The vertical centre is taken from the line box, not from the item's own height.
    return plat::Point(m_left + m_width / 2, GetLineTop() + m_lineHeight / 2);
}

// Spelling marks are rare, so they live beside the items, in the document's list, rather
// than in each of them.
CSpellError* CTextItem::GetMisspelt() const
{
    // The flag spares a look-up in the document's list for items that were never marked.
    if (!(m_bits & kMisspelt)) return nullptr;
    CDocContext* doc = GetDoc();
    return doc ? doc->GetSpellErrors().MarkOf(this) : nullptr;
}

void CTextItem::SetMisspelt(CSpellError* error)
{
    // Clearing an item that was never marked needs no list access.
    if (!error && !(m_bits & kMisspelt)) return;
    CDocContext* doc = GetDoc();
    if (!doc) {
        // With no document there is no list, so only the flag is dropped.
        m_bits &= ~kMisspelt;
        return;
    }
    doc->GetSpellErrors().SetMark(this, error);
    m_bits = error ? m_bits | kMisspelt : m_bits & ~kMisspelt;
}

void CTextItem::CountStatistics(CStatistics& stats, int& atParaStart) const
{
    // Items marked deleted count toward nothing.
    if (IsDeleted()) return;
    switch (m_type) {
    case kItemParaPageBreak:
    case kItemParaEnd:
        ++stats[CStatistics::kParagraphs];
        // Setting the flag makes the spaces that open the next paragraph go uncounted until a
        // visible character clears it.
        atParaStart = 1;
        break;
    case kItemSpace:
        if (!atParaStart) ++stats[CStatistics::kSpaces];
        break;
    case kItemWestern:
    case kItemWesternClose:
    case kItemWesternOpen:
    case kItemDigit:
    case kItemFullStop:
        atParaStart = 0;
        // Only ASCII letters count as letters; digits, punctuation and other Western codes count
        // as symbols.
        ++stats[IsLetter(m_code) ? CStatistics::kLetters : CStatistics::kSymbols];
        break;
    case kItemCjk:
        atParaStart = 0;
        ++stats[CStatistics::kChinese];
        break;
    case kItemCjkSymbol:
    case kItemCurrency:
    case kItemCjkOpen:
    case kItemCjkClose:
        atParaStart = 0;
        ++stats[CStatistics::kSymbols];
        break;
    default:
        break;
    }
}

// The time is read once, so every item of a clipboard walk gets the same stamp.
CTextItem::RecordWalk::RecordWalk(const CCharFormat& start, const CDocContext* doc, int walkMode)
    : running(start), mode(walkMode), rules(CCharFormat::RulesFor(doc, walkMode)),
      now(static_cast<std::int32_t>(plat::Now()))
{
}

void CTextItem::LoadRecord(plat::Archive& ar, RecordWalk& walk)
{
    std::uint8_t own = ar.ReadU8();
    // The flag must be 0 or 1; any other byte means the stream does not match the schema.
    if (own > 1) throw ArchiveException(ArchiveException::kBadSchema, "item format flag");
    try {
        if (own) {
            // Read over the item's own format: mode 3 keeps its deleted-by and annotation.
            CCharFormat f(GetFormat());
            f.Load(ar, walk.mode, walk.rules);
            walk.running.Set(f);
        }
        // Format and time are stamped together, in one look-up.
        SetFormatAndTime(walk.running.Handle(), walk.mode == kArchiveClipboard ? walk.now : ar.ReadI32());
    } catch (const std::length_error&) {
        // Only a file of many millions of distinct formats or time stamps gets here.
        throw ArchiveException(ArchiveException::kBadIndex, "too many distinct character formats");
    }
    // The tail follows the format and time, matching the order SaveRecord writes.
    LoadTail(ar, walk.mode);
}

void CTextItem::SaveRecord(plat::Archive& ar, RecordWalk& walk) const
{
    const CFormatPool::Handle format = Stamp().format;
    const std::int32_t time = Stamp().time;
    // Equal formats share one pooled handle, so comparing handles is Differs.
    bool own = format != walk.running.Handle();
    ar.WriteU8(own ? 1 : 0);
    if (own) {
        CFormatPool::Instance().Get(format).Save(ar, walk.mode);
        // The running format moves on, so following items with the same format write only a 0
        // flag.
        walk.running.Set(format);
    }
    // Clipboard records carry no time; the loader stamps walk.now instead.
    if (walk.mode != kArchiveClipboard) ar.WriteI32(time);
    SaveTail(ar, walk.mode);
}

void CTextItem::Load(plat::Archive& ar, CCharFormat& running, int mode)
{
    CDocContext* doc = GetDoc();
    // An item not yet in a document takes its rules from the running format's document.
    RecordWalk walk(running, doc ? doc : running.GetDoc(), mode);
    LoadRecord(ar, walk);
    // The running format is written back for the caller's next item.
    running = walk.running.Format();
}

void CTextItem::Save(plat::Archive& ar, CCharFormat& running, int mode) const
{
    RecordWalk walk(running, GetDoc(), mode);
    SaveRecord(ar, walk);
    running = walk.running.Format();
}

void CCharItem::LoadTail(plat::Archive& ar, int)
{
    // The code is read as stored; NormaliseReadItem later checks it against the type.
    m_code = ar.ReadU16();
}

void CCharItem::SaveTail(plat::Archive& ar, int) const
{
    ar.WriteU16(m_code);
}

CParaEndItem::CParaEndItem(CDocNode* parent, std::uint16_t type)
    : CTextItem(parent, type), m_name(NewGuidString())
{
}

void CParaEndItem::LoadTail(plat::Archive& ar, int mode)
{
    m_paraFormat.Load(ar, mode);
    String name = ar.ReadString();
    // Pasted paragraphs keep their fresh names, and so does a file's paragraph end whose
    // name is not a GUID: objects anchor by these names.
    if (mode != kArchiveClipboard && (mode == kArchiveUndo || IsGuidString(name))) m_name = std::move(name);
    else if (m_name.empty()) m_name = NewGuidString();
}

void CParaEndItem::SaveTail(plat::Archive& ar, int mode) const
{
    // Written in the same order LoadTail reads: the paragraph format, then the name.
    m_paraFormat.Save(ar, mode);
    ar.WriteString(m_name);
}

bool NormaliseReadItem(CTextItem& item)
{
    if (!item.IsChar()) return true;
    const char16_t code = item.GetCode();
    // Codes below 0x20 are refused here, and the reader drops the item.
    if (code < 0x20) return false;
    // The stored type is replaced by the class of the code.
    item.SetNodeType(ClassifyChar(code));
    return true;
}

namespace {

std::unique_ptr<CTextItem> MakeItem(std::uint16_t type, CDocNode* parent, bool readAtOnce)
{
    // kItemUnused lies inside the item range, so it needs its own test.
    if (!IsItemType(type) || type == kItemUnused) return nullptr;
    if (IsParaEndType(type)) {
        // The NamedOnLoad form makes no GUID; LoadTail takes the record's name or makes one if the
        // name is still empty.
        if (readAtOnce) return std::make_unique<CParaEndItem>(parent, type, CParaEndItem::NamedOnLoad());
        return std::make_unique<CParaEndItem>(parent, type);
    }
    if (type == kItemAnchor) return std::make_unique<CAnchorItem>(parent);
    return std::make_unique<CCharItem>(parent, type);
}

} // namespace

std::unique_ptr<CTextItem> NewTextItemOfType(std::uint16_t type, CDocNode* parent)
{
    return MakeItem(type, parent, true);
}

std::unique_ptr<CTextItem> CreateTextItem(CDocContext* doc, std::uint16_t type, CDocNode* parent, int mode)
{
    std::unique_ptr<CTextItem> item = MakeItem(type, parent, false);
    // Undo records keep the blank stamp, because the loaded record supplies the author and time.
    if (item && mode != kArchiveUndo) {
        CCharFormat f(item->GetFormat());
        // With no document, the author index falls back to 0.
        f.m_insertedBy = doc ? doc->GetCurAuthorIndex() : 0;
        item->SetFormatAndTime(CFormatRef(f).Handle(), static_cast<std::int32_t>(plat::Now()));
    }
    return item;
}
