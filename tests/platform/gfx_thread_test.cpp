// Text drawn on several threads at once, each on its own DC: Cairo's fonts and glyph
// cache are the process's (two threads drawing text at once aborted the process in
// cairo_scaled_font_destroy, or deadlocked once the glyph cache was full), and every
// thread draws the pixels one thread alone draws. Also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/dc.h"

namespace {

using plat::Bitmap;
using plat::Font;
using plat::FontDesc;
using plat::MemoryDc;

constexpr int kThreads = 8;
constexpr int kSamples = 6;

FontDesc Desc(const char16_t* face, int height, int weight, bool italic, std::uint8_t quality)
{
    // Made with its face rather than given it after: GCC 12 at -O3 takes a short literal
    // assigned to the face for a read past its end (-Wstringop-overread).
    return FontDesc{.face = face, .height = height, .weight = weight, .italic = italic,
                    .charSet = plat::kGb2312CharSet, .quality = quality};
}

// A white picture of the size, painted by `paint` on a DC in transparent mode.
template <class Paint>
std::unique_ptr<Bitmap> Painted(int width, int height, Paint paint)
{
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(width, height);
    bitmap->Fill(plat::Rgb(255, 255, 255));
    MemoryDc dc;
    dc.Select(bitmap.get());
    dc.SetBkMode(plat::kTransparent);
    paint(dc);
    dc.Select(static_cast<Bitmap*>(nullptr));
    return bitmap;
}

// A small page of text in several faces, sizes, weights and qualities: each switch makes
// Cairo look up or build another scaled font, as a page of mixed text does.
std::unique_ptr<Bitmap> DrawSample(int sample)
{
    struct Face {
        const char16_t* name;
        int weight;
        bool italic;
    };
    static const Face kFaces[] = {{u"宋体", plat::kFwNormal, false},        {u"Times New Roman", plat::kFwNormal, false},
                                  {u"黑体", plat::kFwBold, false},          {u"Arial", plat::kFwBold, true},
                                  {u"楷体", plat::kFwNormal, true},          {u"Courier New", plat::kFwNormal, false}};
    static const char16_t* const kTexts[] = {u"汉字排版 Quick brown fox", u"第一章 总则 §12.3", u"Ωmega ≠ αβγ 页码",
                                             u"jumps over the lazy dog"};
    return Painted(360, 240, [&](MemoryDc& dc) {
        int y = 2;
        for (int line = 0; line < 12; ++line) {
            const int k = sample * 7 + line;
            const Face& face = kFaces[k % std::size(kFaces)];
            const int size = 9 + (k * 5) % 23;
            const Font font(Desc(face.name, -size, face.weight, face.italic,
                                 k % 4 == 3 ? plat::kNonAntialiasedQuality : plat::kDefaultQuality));
            const Font* old = dc.Select(&font);
            dc.SetTextColor(plat::Rgb((k * 40) % 256, 0, (k * 90) % 256));
            const char16_t* text = kTexts[k % std::size(kTexts)];
            if (line % 3 == 2) {
                // Character by character, as the document paints text.
                const std::u16string codes(text);
                std::vector<plat::Point> origins;
                for (std::size_t i = 0; i < codes.size(); ++i) origins.emplace_back(4 + static_cast<int>(i) * size, y);
                dc.TextOutEach(origins, codes);
            } else {
                dc.TextOut(4, y, text);
            }
            dc.Select(old);
            y += size + 2;
        }
    });
}

// Thousands of different Chinese characters at many sizes: more glyphs than Cairo keeps,
// so that threads drawing new glyphs meet threads dropping old ones from its cache.
std::unique_ptr<Bitmap> DrawManyGlyphs(int part)
{
    return Painted(640, 480, [&](MemoryDc& dc) {
        int y = 0;
        // Each size is a font of its own in Cairo's cache: 16 sizes of 160 characters a part.
        for (int size = 10; size < 26; ++size) {
            const Font font(Desc(part % 2 ? u"黑体" : u"宋体", -size, plat::kFwNormal, false, plat::kDefaultQuality));
            const Font* old = dc.Select(&font);
            for (int row = 0; row < 10; ++row) {
                std::u16string line;
                for (int k = 0; k < 16; ++k) line += static_cast<char16_t>(0x4E00 + part * 2560 + row * 16 + k);
                dc.TextOut(0, y % 450, line);
                y += size;
            }
            dc.Select(old);
        }
    });
}

// A line of single characters, each in the next of three fonts: every text-out makes
// Cairo find or make a scaled font and drop the one before, the most traffic its font
// map sees.
std::unique_ptr<Bitmap> DrawSwitchingFonts(int offset)
{
    static const Font kFonts[] = {Font(Desc(u"宋体", -14, plat::kFwNormal, false, plat::kDefaultQuality)),
                                  Font(Desc(u"Times New Roman", -15, plat::kFwNormal, false, plat::kDefaultQuality)),
                                  Font(Desc(u"黑体", -14, plat::kFwBold, false, plat::kDefaultQuality))};
    return Painted(400, 60, [&](MemoryDc& dc) {
        for (int k = 0; k < 300; ++k) {
            dc.Select(&kFonts[(k + offset) % std::size(kFonts)]);
            const char16_t ch = k % 2 ? static_cast<char16_t>(u'a' + k % 26) : static_cast<char16_t>(0x4E00 + k);
            dc.TextOut((k * 13) % 390, (k / 30) * 5, std::u16string(1, ch));
        }
    });
}

bool SamePixels(const Bitmap& a, const Bitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), sizeof(std::uint32_t) * static_cast<std::size_t>(a.Width())) != 0)
            return false;
    return true;
}

using Drawing = std::unique_ptr<Bitmap> (*)(int picture);

// Draws `count` pictures here, then on `threads` threads started together `rounds`
// times each (thread t draws picture (t + r) % count in round r, so that threads draw
// different fonts at once), and counts the pictures that differ from those drawn here.
int DifferingOnThreads(Drawing draw, int count, int threads, int rounds)
{
    std::vector<std::unique_ptr<Bitmap>> refs;
    for (int i = 0; i < count; ++i) refs.push_back(draw(i));
    std::atomic<int> differing{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            ++ready;
            while (ready.load() < threads) std::this_thread::yield();
            for (int r = 0; r < rounds; ++r) {
                const int picture = (t + r) % count;
                if (!SamePixels(*draw(picture), *refs[static_cast<std::size_t>(picture)])) ++differing;
            }
        });
    }
    for (std::thread& w : workers) w.join();
    return differing.load();
}

struct ThreadCase {
    const char* name;
    Drawing draw;
    int pictures;
    int threads;
    int rounds;
};

TEST(GfxThreads, TextDrawnOnManyThreadsAtOnceIsTheTextOneThreadDraws)
{
    const ThreadCase cases[] = {
        {"mixed faces, sizes and qualities", DrawSample, kSamples, kThreads, 12 * kSamples},
        // More glyphs than Cairo's cache holds: it drops pages while other threads add.
        {"more glyphs than Cairo keeps", DrawManyGlyphs, kThreads, kThreads, 3},
        // More threads than cores: a thread preempted inside Cairo is met by the others.
        {"a font switch at every character", DrawSwitchingFonts, 2 * kThreads, 2 * kThreads, 12},
    };
    for (const ThreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DifferingOnThreads(c.draw, c.pictures, c.threads, c.rounds), 0);
    }
}

TEST(GfxThreads, ThreadsThatComeAndGoLeaveTheOthersDrawing)
{
    // Each export starts workers of its own and ends them: what a finished thread leaves
    // behind must neither disturb the threads still drawing nor the next ones.
    std::vector<std::unique_ptr<Bitmap>> refs;
    for (int s = 0; s < kSamples; ++s) refs.push_back(DrawSample(s));
    std::atomic<bool> stop{false};
    std::atomic<int> differing{0};
    std::thread steady([&] {
        while (!stop.load())
            for (int s = 0; s < kSamples; ++s)
                if (!SamePixels(*DrawSample(s), *refs[static_cast<std::size_t>(s)])) ++differing;
    });
    for (int wave = 0; wave < 6; ++wave) EXPECT_EQ(DifferingOnThreads(DrawSample, kSamples, kThreads, kSamples), 0) << "wave " << wave;
    stop = true;
    steady.join();
    EXPECT_EQ(differing.load(), 0);
    // The calling thread still draws as before.
    for (int s = 0; s < kSamples; ++s) EXPECT_TRUE(SamePixels(*DrawSample(s), *refs[static_cast<std::size_t>(s)]));
}

TEST(GfxThreads, ADcHandedToAnotherThreadDrawsTheSame)
{
    // A DC belongs to one thread at a time, not to the thread that made it: the font it
    // holds keeps drawing correctly after the DC moves, while its first thread draws on.
    const Font font(Desc(u"宋体", -20, plat::kFwNormal, false, plat::kDefaultQuality));
    auto draw = [&](MemoryDc& dc, Bitmap& target) {
        target.Fill(plat::Rgb(255, 255, 255));
        dc.Select(&target);
        dc.TextOut(3, 3, u"移交 handed over");
        dc.Select(static_cast<Bitmap*>(nullptr));
    };
    std::unique_ptr<Bitmap> here = Bitmap::Create(240, 40);
    std::unique_ptr<Bitmap> there = Bitmap::Create(240, 40);
    MemoryDc dc;
    dc.Select(&font);
    draw(dc, *here);
    std::vector<std::unique_ptr<Bitmap>> refs;
    for (int s = 0; s < kSamples; ++s) refs.push_back(DrawSample(s));
    std::atomic<int> differing{0};
    std::thread other([&] {
        for (int i = 0; i < 20; ++i) draw(dc, *there);
    });
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s < kSamples; ++s)
            if (!SamePixels(*DrawSample(s), *refs[static_cast<std::size_t>(s)])) ++differing;
    other.join();
    EXPECT_EQ(differing.load(), 0);
    EXPECT_TRUE(SamePixels(*here, *there));
    draw(dc, *there); // and back on this thread, after the other one has ended
    EXPECT_TRUE(SamePixels(*here, *there));
}

} // namespace
