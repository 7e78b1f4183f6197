// Helpers of the undo tests: a sequence of undos, redos and new edits played against a
// model of the document's states.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/ql_doc.h"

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

} // namespace undotest
