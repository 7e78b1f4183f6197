// The Word reader as the document's reader of Word files. The decoding library is not
// ours and may crash or hang on a damaged file, so it runs in a separate program,
// quiln-word-reader, beside this library: each read copies the input into the private
// temporary folder, runs the program on it under CPU, memory, time and output limits,
// checks the whole stream of calls it returns (ReadWordCalls) and only then lets the
// document change, replaying the calls into the import sink. A file the program cannot
// read, a crash, a hang or a stream that fails its checks is refused with "非法文件", an
// encrypted file with its own message; no file of the read stays behind.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/doc_importer.h"
#include "io/word/word_calls.h"
#include "platform/base/process.h"

class CWordImporter : public CDocImporter {
public:
    plat::StringView GetFormatName() const override { return kWordFormatName; }
    // The compound-file signature D0 CF 11 E0 A1 B1 1A E1.
    bool Recognises(std::span<const std::uint8_t> head) const override;
    // Runs the reader program and checks what it returns; the refusals' messages are shown here.
    bool PrepareImport(plat::Stream& in) override;
    // Replays the prepared calls into the sink.
    bool Import(CQlDoc& doc, plat::Stream& in, ImportMode mode) override;

    // The limits the reader program runs under (tests shorten them).
    static plat::ProgramLimits DefaultLimits();
    void SetLimits(const plat::ProgramLimits& limits) { m_limits = limits; }
    // The reader program's path: beside the module that holds this library.
    static std::string ReaderPath();

private:
    void Clear();

    plat::ProgramLimits m_limits = DefaultLimits();
    std::optional<WordCalls> m_prepared;
    std::string m_folder;
};

// Sends the calls to the import sink, which the caller has prepared. A table the sink
// refuses loses its table calls; its text arrives as paragraphs.
void ReplayWordCalls(const std::vector<WordCall>& calls);

// Registers the Word reader with the document (once per process; again after a test's
// clean-up). Returns it.
CWordImporter& RegisterWordImporter();
