// Drawing objects (\shp): the box and wrapping of a shape that holds a picture, which comes
// in as a floating picture. The shape's properties (\sn and \sv pairs), its text, shapes
// without a picture and the result after the picture (\shprslt) are passed over.
#include "io/rtf/rtf_reader.h"

#include <cstdint>

#include "io/rtf/rtf_reader_internal.h"

using rtfread::ClampNumber;

int CRtfReader::ReadShape()
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0, wrapKind = 0, wrapSide = 0;
    bool done = false;
    const int startTop = m_stack.Top();
    for (;;) {
        if (done && m_stack.Top() < startTop) return 1;
        const int c = ReadChar();
        if (c == 0) return 0;
        if (c == '\\') {
            if (done) {
                if (!SkipGroup(0)) return 0;
                continue;
            }
            Word w;
            if (!ReadControlWord(w)) return 0;
            if (w.Is("shpleft")) left = w.number;
            else if (w.Is("shptop")) top = w.number;
            else if (w.Is("shpright")) right = w.number;
            else if (w.Is("shpbottom")) bottom = w.number;
            else if (w.Is("shpwr")) wrapKind = w.number;
            else if (w.Is("shpwrk")) wrapSide = w.number;
            else if (w.Is("pict")) {
                const std::uint8_t wrap = wrapKind < 2 ? 0 : wrapSide == 1 ? 1 : wrapSide == 2 ? 2 : 3;
                ReadPicture(true, ClampNumber(std::int64_t(right) - left), ClampNumber(std::int64_t(bottom) - top), wrap,
                            left);
                done = true;
            } else if (w.Is("sn")) {
                if (!SkipGroup(0)) return 0;
            } else if (w.Is("sv")) {
                int b;
                do b = ReadChar();
                while (b != 0 && b != '\\' && b != '{' && b != '}');
                if (b == 0) return 0;
                UngetChar(b);
            } else if (w.Is("shprslt")) {
                done = true;
            }
        } else if (c == '{') {
            if (done) {
                if (!SkipGroup(1)) return 0;
            } else if (!PushGroup()) {
                return 0;
            }
        } else if (c == '}') {
            if (!PopGroup()) return 0;
        }
    }
}
