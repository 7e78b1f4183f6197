// Helpers of the undo tests: a sequence of undos, redos and new edits played against a
// model of the document's states.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "document/layout_dump.h"
#include "document/ql_doc.h"
#include "platform/base/system.h"
#include "tests/document/doc_object_support.h"
#include "tests/support/dump_difference.h"

namespace undotest {

// Plays the sequence ('U' undo, 'R' redo, 'N' a new edit made by `edit`) from the newest of
// the states recorded after each edit so far. After every step the document's state (as
// `state` takes it) must be the one the model holds for that step, and Undo and Redo must
// be offered exactly where the model has a state to go to.
template <class State>
void PlaySequence(CQlDoc& doc, const char* sequence, std::vector<State> states, const std::function<State()>& state,
                  const std::function<void()>& edit)
{
    size_t at = states.size() - 1;
    for (const char* step = sequence; *step; ++step) {
        SCOPED_TRACE("step " + std::to_string(step - sequence + 1) + " of " + sequence);
        if (*step == 'U') {
            ASSERT_TRUE(doc.EditUndo());
            --at;
        } else if (*step == 'R') {
            ASSERT_TRUE(doc.EditRedo());
            ++at;
        } else {
            edit();
            states.resize(++at);
            states.push_back(state());
        }
        ASSERT_EQ(state(), states[at]);
        ASSERT_EQ(doc.CanUndo(), at > 0);
        ASSERT_EQ(doc.CanRedo(), at + 1 < states.size());
    }
}

// The layout dump without the objects' anchors (whether each follows a paragraph end,
// which one and at what offset): a native file does not keep them (undo snapshots do), so
// an opened file anchors each object afresh where it stands. Two objects whose places keep
// the text before one end alone only while the other does not follow it take that end in
// the order the file's objects are attached in, which need not be the order they came to
// it in the document: the places, the pieces and the text are what a file gives back.
inline std::string WithoutAnchors(const std::string& dump)
{
    std::string out;
    for (size_t from = 0; from < dump.size();) {
        const size_t end = std::min(dump.find('\n', from), dump.size());
        size_t cut = end;
        if (dump.compare(from, 7, "object ") == 0) cut = std::min(dump.find(" anchor ", from), end);
        out.append(dump, from, cut - from).append("\n");
        from = end + 1;
    }
    return out;
}

// The dump with the objects' lines sorted, each without its place in the stacking order:
// objects pasted go on top of it, and a file writes a table of its own that stands where a
// next piece of the table before it would stand before that table.
inline std::string ObjectLinesInOrder(const std::string& dump)
{
    std::istringstream in(dump);
    std::string line, out;
    std::vector<std::string> objects;
    while (std::getline(in, line)) {
        if (line.rfind("object ", 0) == 0) objects.push_back(line.substr(std::min(line.find(" type "), line.size())));
        else out += line + "\n";
    }
    std::sort(objects.begin(), objects.end());
    for (const std::string& o : objects) out += "object" + o + "\n";
    return out;
}

// The first line of the document's layout (DumpLayout, without the objects' anchors)
// that differs from the layout of its native file, saved and opened in a new document, as
// "line N: <document> | <reopened>"; empty when the two are the same. What a file keeps
// comes back as it stood, whatever edits, undos and redos made it.
inline std::string ReopenedLayoutDifference(CQlDoc& doc)
{
    const plat::String path = plat::Utf8ToUtf16(plat::TempDirUtf8() + "reopened.qln");
    if (doc.FileSave(path) != 1) return "the document was not saved";
    doctest::ShownDoc reopened;
    if (reopened.doc.FileOpen(path, false) != 1) return "the saved file did not open";
    return testsupport::FirstDifference(ObjectLinesInOrder(WithoutAnchors(DumpLayout(*doc.GetBody()))),
                                        ObjectLinesInOrder(WithoutAnchors(DumpLayout(reopened.Body()))));
}

} // namespace undotest
