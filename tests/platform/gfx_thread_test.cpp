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
    FontDesc d;
    d.face = face;
    d.height = height;
    d.weight = weight;
    d.italic = italic;
    d.quality = quality;
    d.charSet = plat::kGb2312CharSet;
    return d;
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
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(360, 240);
    bitmap->Fill(plat::Rgb(255, 255, 255));
    MemoryDc dc;
    dc.Select(bitmap.get());
    dc.SetBkMode(plat::kTransparent);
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
    dc.Select(static_cast<Bitmap*>(nullptr));
    return bitmap;
}

bool SamePixels(const Bitmap& a, const Bitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), sizeof(std::uint32_t) * static_cast<std::size_t>(a.Width())) != 0)
            return false;
    return true;
}

std::vector<std::unique_ptr<Bitmap>> References()
{
    std::vector<std::unique_ptr<Bitmap>> refs;
    for (int s = 0; s < kSamples; ++s) refs.push_back(DrawSample(s));
    return refs;
}

// Runs `rounds` rounds of every sample on each of kThreads threads started together, and
// counts the pictures that differ from the references.
int DrawOnThreads(const std::vector<std::unique_ptr<Bitmap>>& refs, int rounds)
{
    std::atomic<int> differing{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int r = 0; r < rounds; ++r)
                for (int s = 0; s < kSamples; ++s) {
                    const int sample = (s + t) % kSamples; // threads on different fonts at once
                    if (!SamePixels(*DrawSample(sample), *refs[static_cast<std::size_t>(sample)])) ++differing;
                }
        });
    }
    for (std::thread& t : threads) t.join();
    return differing.load();
}

TEST(GfxThreads, TextDrawnOnManyThreadsAtOnceIsTheTextOneThreadDraws)
{
    const auto refs = References();
    EXPECT_EQ(DrawOnThreads(refs, 12), 0);
}

// Thousands of different Chinese characters at many sizes: more glyphs than Cairo keeps,
// so that threads drawing new glyphs meet threads dropping old ones from its cache.
std::unique_ptr<Bitmap> DrawManyGlyphs(int part)
{
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(640, 480);
    bitmap->Fill(plat::Rgb(255, 255, 255));
    MemoryDc dc;
    dc.Select(bitmap.get());
    dc.SetBkMode(plat::kTransparent);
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
    dc.Select(static_cast<Bitmap*>(nullptr));
    return bitmap;
}

TEST(GfxThreads, ThreadsDrawingMoreGlyphsThanCairoKeepsDrawThemAll)
{
    std::vector<std::unique_ptr<Bitmap>> refs;
    for (int part = 0; part < kThreads; ++part) refs.push_back(DrawManyGlyphs(part));
    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < 3; ++r) {
                const int part = (t + r) % kThreads;
                if (!SamePixels(*DrawManyGlyphs(part), *refs[static_cast<std::size_t>(part)])) ++differing;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(differing.load(), 0);
}

TEST(GfxThreads, ThreadsSwitchingFontsAtEveryCharacterDrawThemAll)
{
    // Every text-out of a font other than the last makes Cairo find or make a scaled font
    // and drop the one before: the most traffic its font map sees, from every thread.
    const Font fonts[] = {Font(Desc(u"宋体", -14, plat::kFwNormal, false, plat::kDefaultQuality)),
                          Font(Desc(u"Times New Roman", -15, plat::kFwNormal, false, plat::kDefaultQuality)),
                          Font(Desc(u"黑体", -14, plat::kFwBold, false, plat::kDefaultQuality))};
    auto draw = [&](int offset) {
        std::unique_ptr<Bitmap> bitmap = Bitmap::Create(400, 60);
        bitmap->Fill(plat::Rgb(255, 255, 255));
        MemoryDc dc;
        dc.Select(bitmap.get());
        dc.SetBkMode(plat::kTransparent);
        for (int k = 0; k < 300; ++k) {
            dc.Select(&fonts[(k + offset) % std::size(fonts)]);
            const char16_t ch = k % 2 ? static_cast<char16_t>(u'a' + k % 26) : static_cast<char16_t>(0x4E00 + k);
            dc.TextOut((k * 13) % 390, (k / 30) * 5, std::u16string(1, ch));
        }
        dc.Select(static_cast<Bitmap*>(nullptr));
        return bitmap;
    };
    // More threads than cores: a thread preempted inside Cairo is met by the others too.
    constexpr int kSwitchingThreads = 2 * kThreads;
    std::vector<std::unique_ptr<Bitmap>> refs;
    for (int t = 0; t < kSwitchingThreads; ++t) refs.push_back(draw(t));
    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kSwitchingThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < 12; ++r)
                if (!SamePixels(*draw(t), *refs[static_cast<std::size_t>(t)])) ++differing;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(differing.load(), 0);
}

TEST(GfxThreads, ThreadsThatComeAndGoLeaveTheOthersDrawing)
{
    // Each export starts workers of its own and ends them: what a finished thread leaves
    // behind must neither disturb the threads still drawing nor the next ones.
    const auto refs = References();
    std::atomic<bool> stop{false};
    std::atomic<int> differing{0};
    std::thread steady([&] {
        while (!stop.load())
            for (int s = 0; s < kSamples; ++s)
                if (!SamePixels(*DrawSample(s), *refs[static_cast<std::size_t>(s)])) ++differing;
    });
    for (int wave = 0; wave < 6; ++wave) EXPECT_EQ(DrawOnThreads(refs, 1), 0) << "wave " << wave;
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
    const FontDesc desc = Desc(u"宋体", -20, plat::kFwNormal, false, plat::kDefaultQuality);
    auto draw = [&](MemoryDc& dc, Bitmap& target) {
        target.Fill(plat::Rgb(255, 255, 255));
        dc.Select(&target);
        dc.TextOut(3, 3, u"移交 handed over");
        dc.Select(static_cast<Bitmap*>(nullptr));
    };
    const Font font(desc);
    std::unique_ptr<Bitmap> here = Bitmap::Create(240, 40);
    std::unique_ptr<Bitmap> there = Bitmap::Create(240, 40);
    MemoryDc dc;
    dc.Select(&font);
    draw(dc, *here);
    const auto refs = References();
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
