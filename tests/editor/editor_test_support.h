// The editor tests' fixture: a clean UI thread and modal service, a new document, and the
// password prompt removed after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "document/doc_password.h"
#include "document/ql_doc.h"
#include "platform/base/system.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal.h"
#include "platform/ui/timer.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"

namespace edtest {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clean();
        m_doc.FileNew();
    }
    void TearDown() override
    {
        Clean();
        SetPasswordPrompt({});
    }
    static void Clean()
    {
        plat::ResetMessageQueue();
        plat::ResetInputState();
        plat::ClearModalAnswers();
        plat::SetModalHandler({});
        plat::ClearModalLog();
    }
    // The texts of the message boxes shown so far.
    static std::vector<plat::String> Boxes()
    {
        std::vector<plat::String> out;
        for (const plat::ModalRecord& r : plat::GetMessageBoxLog()) out.push_back(r.text);
        return out;
    }
    CQlDoc m_doc;
};

// Local time is UTC while a test runs, so that times print the same everywhere.
class UtcTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz) m_tz = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz) setenv("TZ", m_tz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        EditorTest::TearDown();
    }
    bool m_hadTz = false;
    std::string m_tz;
};

// The rows of a dialog's combo box, and the text of its chosen row (empty when none).
inline std::vector<plat::String> Rows(const plat::Dialog& d, int id)
{
    std::vector<plat::String> rows;
    if (const auto* combo = d.GetItem<plat::ComboBox>(id))
        for (int i = 0; i < combo->GetCount(); ++i) rows.push_back(combo->GetLBText(i));
    return rows;
}

inline plat::String SelectedText(const plat::Dialog& d, int id)
{
    const auto* combo = d.GetItem<plat::ComboBox>(id);
    const int row = combo ? combo->GetCurSel() : -1;
    return row >= 0 ? combo->GetLBText(row) : plat::String();
}

} // namespace edtest
