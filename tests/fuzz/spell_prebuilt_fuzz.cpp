// Reads arbitrary bytes as a Russian list made ahead of its use (as QlRussia.idx is), then
// looks words up, asks for suggestions, and adds a word, which copies the list's words.
// Anything may be refused; nothing may crash, hang, leak or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "spell/russian_word_list.h"

namespace {

const char16_t* const kWords[] = {u"мир", u"МИР", u"прривет", u"славарь", u"ёж", u""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    CRussianWordList list;
    if (list.ReadPrebuilt(data, size) != CRussianWordList::Prebuilt::kRead) return 0;
    std::vector<plat::String> out;
    for (const char16_t* w : kWords) {
        list.Contains(w);
        out.clear();
        list.Suggest(w, out);
    }
    // The list's own words, which the hash and the index must lead back to.
    for (std::size_t k = 0; k < list.Count() && k < 8; ++k) {
        const plat::String w(list.Word(k).substr(0, 64));
        list.Contains(w);
        out.clear();
        list.Suggest(w, out);
    }
    list.Add(u"кошка");
    list.Contains(u"КОШКА");
    return 0;
}
