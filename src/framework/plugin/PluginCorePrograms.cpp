// PluginCore: programs, chunks, settings text and default settings.

#include <cstring>
#include <limits>
#include <new>
#include <sstream>

#include "framework/core/AppFrameException.h"
#include "framework/plugin/CoreUserMessages.h"
#include "framework/plugin/ErrorDisplay.h"
#include "framework/plugin/FailureReporting.h"
#include "framework/plugin/HVWPluginSettingsMetaData.h"
#include "framework/plugin/PluginCore.h"
#include "framework/plugin/PluginPlatform.h"
#include "framework/plugin/ProgramLines.h"
#include "framework/programs/ProgramsText.h"
#include "framework/serialization/XMLArchive.h"

namespace M = CoreUserMessages;

namespace {

// Every caller in this file reaches the running edition's meta-class through this reference; no
// null check is made here.
HVWPluginMetaClass& Meta() { return *HVWPluginMetaClass::GetInstance(); }

// A plain substring test, so a tag counts wherever it sits on the line and text before or after it
// is allowed.
bool Contains(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

// Ends the archive when an exception leaves the save, so the stream holds a
// closed document; the exception goes on.
class ArchiveEndGuard {
public:
    explicit ArchiveEndGuard(Serialization::XMLArchive& archive) : mArchive(archive) {}
    // Ends the archive only when End was not reached; an exception from EndArchive is swallowed
    // here because this destructor may run while another exception is unwinding the stack.
    ~ArchiveEndGuard() {
        if (!mEnded) {
            try {
                mArchive.EndArchive();
            } catch (...) {
            }
        }
    }
    // The flag is set before EndArchive, so an EndArchive that throws is not tried a second time
    // by the destructor.
    void End() {
        mEnded = true;
        mArchive.EndArchive();
    }
    // A copy would end the same archive twice.
    ArchiveEndGuard(const ArchiveEndGuard&) = delete;
    ArchiveEndGuard& operator=(const ArchiveEndGuard&) = delete;

private:
    Serialization::XMLArchive& mArchive;
    bool mEnded = false;
};

}  // namespace

// --- programs ----------------------------------------------------------------

void PluginCore::SetCurrentProgramName(const char* name) {
    // A null name or a current program outside the bank changes nothing; otherwise the C string is
    // copied into the current slot.
    if (name == nullptr || mCurrentProgram < 0 || mCurrentProgram >= GetNumPrograms()) {
        return;
    }
    mProgramNames[static_cast<size_t>(mCurrentProgram)] = name;
}

// The pointer refers into mProgramNames and is null for an index outside the programs.
const std::string* PluginCore::GetProgramName(int32_t index) {
    if (index < 0 || index >= GetNumPrograms()) {
        return nullptr;
    }
    return &mProgramNames[static_cast<size_t>(index)];
}

const std::string* PluginCore::GetCurrentProgramName() { return GetProgramName(mCurrentProgram); }

const std::string& PluginCore::GetProgramText(int32_t index) const {
    // A function-local static gives an out-of-range index something lasting to return by
    // reference; the bound here is the text vector's size rather than GetNumPrograms.
    static const std::string kEmpty;
    if (index < 0 || index >= static_cast<int32_t>(mProgramTexts.size())) {
        return kEmpty;
    }
    return mProgramTexts[static_cast<size_t>(index)];
}

void PluginCore::SetCurrentProgram(int32_t index) {
    // The index comes from the host: one outside the programs is ignored.
    if (index < 0 || index >= GetNumPrograms() || index == mCurrentProgram) {
        return;
    }
    // With a program bank, the state being left is saved into the previous slot before the new
    // program's text is read, so switching back later restores it.
    const int32_t previous = mCurrentProgram;
    mCurrentProgram = index;
    if (Meta().KeepsProgramBank()) {
        SaveSettingsToString(mProgramTexts[static_cast<size_t>(previous)]);
    }
    std::string& text = mProgramTexts[static_cast<size_t>(index)];
    // A slot that was never filled takes the default settings text, but nothing is loaded: the
    // plug-in keeps its current state.
    if (text.empty()) {
        text = mDefaultSettingsText;
    } else {
        // The result is ignored; a failed load has already been shown to the user by
        // LoadSettingsReportingErrors.
        LoadProgram(text);
    }
}

void PluginCore::ParsePrograms(const char* text) {
    if (text == nullptr) {
        return;
    }
    ParsePrograms(std::string_view(text));
}

// Lines before the header are skipped; without a header the error is shown and BadParameter
// thrown. Each "<program" line fills one slot, and slots not named in the text keep their text.
// Example: with 4 programs, number="7" is skipped and number="2" fills slot 2.
void PluginCore::ParsePrograms(std::string_view text) {
    if (text.empty()) {
        return;
    }
    LineReader lines(text);
    std::string_view line;
    bool foundHeader = false;
    while (lines.Next(line)) {
        if (IsProgramsHeader(std::string(line))) {
            foundHeader = true;
            break;
        }
    }
    if (!foundHeader) {
        ErrorDisplay(this, M::kUnableToLoad, M::kNoHeader, M::kNumber, M::kSeverity);
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    const int64_t count = GetNumPrograms();
    while (lines.Next(line)) {
        if (!Contains(line, "<program")) {
            continue;
        }
        const std::string programLine(line);
        // ParseProgramNumber never returns a negative value, so only the upper bound is tested;
        // "-1" reads as 1, and a count of 0 leaves no slot to fill.
        const int64_t number = ParseProgramNumber(GetAttributeValue(programLine, "number"));
        if (count == 0 || number >= count) {
            continue;
        }
        std::string name = GetAttributeValue(programLine, "name");
        std::string body;
        // The closing line is consumed but not kept; without "</program>" the body runs to the end
        // of the text. Each body line gets its line feed back.
        while (lines.Next(line) && !Contains(line, "</program>")) {
            body.append(line);
            body.push_back('\n');
        }
        mProgramNames[static_cast<size_t>(number)] = std::move(name);
        mProgramTexts[static_cast<size_t>(number)] = std::move(body);
    }
    // Program 0's text, when present, becomes the text that empty slots take in SetCurrentProgram.
    if (!mProgramTexts.empty() && !mProgramTexts.front().empty()) {
        mDefaultSettingsText = mProgramTexts.front();
    }
}

// True when the text loaded; on false the error has already been displayed.
bool PluginCore::LoadProgram(const std::string& text) {
    HoldScope hold(mNotifyDepth);
    return LoadSettingsReportingErrors(text);
}

void PluginCore::Open() {
    // Only the first call with no default text captures the current state as defaults and as
    // program 0; defaults read by ParsePrograms are kept.
    if (!mDefaultSettingsText.empty()) {
        return;
    }
    SaveSettingsToString(mDefaultSettingsText);
    if (!mProgramTexts.empty()) {
        mProgramTexts.front() = mDefaultSettingsText;
    }
}

// --- chunks --------------------------------------------------------------------

std::string& PluginCore::ChunkTarget(std::string& scratch) {
    // With a program bank, saves and loads go through the current program's slot; otherwise
    // through the caller's scratch string, which lives only for that call.
    if (Meta().KeepsProgramBank() && mCurrentProgram >= 0 && mCurrentProgram < GetNumPrograms()) {
        return mProgramTexts[static_cast<size_t>(mCurrentProgram)];
    }
    return scratch;
}

// Per program: its line, its settings text (which ends with a line feed from SaveSettingsToString)
// and the closing tag, so each tag starts its own line. Both vectors must hold at least
// GetNumPrograms entries.
std::string PluginCore::BuildBankText() {
    std::string bank = MakeProgramsHeader(Meta().GetName());
    bank.push_back('\n');
    for (int32_t i = 0; i < GetNumPrograms(); ++i) {
        bank += MakeProgramLine(i, mProgramNames[static_cast<size_t>(i)]);
        bank.push_back('\n');
        bank += mProgramTexts[static_cast<size_t>(i)];
        bank += "</program>\n";
    }
    return bank;
}

// Returns the size and a pointer into mChunkBuffer; the pointer stays valid until the next
// GetChunk. On failure the host gets null and 0.
int32_t PluginCore::GetChunk(void** data, bool preset) {
    if (data == nullptr) {
        return 0;
    }
    // Swapping with an empty vector frees the previous chunk's memory, which clear alone would
    // keep.
    std::vector<char>().swap(mChunkBuffer);
    const FailureTexts texts{M::kNoMemoryToSave, "", M::kUnableToSave, M::kUnknownError};
    const auto report = [this](const char* caption, const char* message) {
        ErrorDisplay(this, caption, message, M::kNumber, M::kSeverity);
    };
    const bool saved = RunReportingFailure(texts, report, [&] {
        std::string scratch;
        std::string& target = ChunkTarget(scratch);
        SaveSettingsToString(target);
        // A bank is built after the current slot was refreshed, so it holds the current state of
        // the current program.
        const std::string bank = preset ? std::string() : BuildBankText();
        const std::string& chunk = preset ? target : bank;
        // The size is returned as int32_t, so a text that could not fit together with its padding
        // is refused as an allocation failure.
        if (chunk.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - kChunkPadding)) {
            throw std::bad_alloc();
        }
        // One reservation for text and padding, so the assign and insert below do not reallocate.
        mChunkBuffer.reserve(chunk.size() + kChunkPadding);
        mChunkBuffer.assign(chunk.begin(), chunk.end());
        // kChunkPadding NUL bytes follow the text; SetChunk strips trailing NULs again.
        mChunkBuffer.insert(mChunkBuffer.end(), kChunkPadding, '\0');
    });
    if (!saved) {
        std::vector<char>().swap(mChunkBuffer);
        *data = nullptr;
        return 0;
    }
    *data = mChunkBuffer.data();
    return static_cast<int32_t>(mChunkBuffer.size());
}

bool PluginCore::SetChunk(const void* data, int32_t size, bool preset) {
    if (data == nullptr || size <= 0) {
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    const size_t length = static_cast<size_t>(size);
    try {
        // Every read below stays within size bytes: a host chunk need not end
        // with a NUL.
        const size_t window = std::min<size_t>(length, kChunkSignatureWindow);
        // The signature is looked for only in the first kChunkSignatureWindow bytes, stopping at
        // the first NUL among them.
        const std::string_view head(bytes, strnlen(bytes, window));
        if (!Contains(head, kChunkSignature)) {
            DisplayErrorOnce(M::kUnableToLoad, M::kCorrupted, M::kNumber, M::kSeverity);
            return false;
        }
        // A carriage return anywhere in the chunk refuses it.
        if (std::memchr(bytes, '\r', length) != nullptr) {
            DisplayErrorOnce(M::kUnableToLoad, M::kCarriageReturns, M::kNumber, M::kSeverity);
            return false;
        }
        std::string scratch;
        std::string& target = ChunkTarget(scratch);
        if (preset) {
            // A preset ends at its first NUL or at size bytes, whichever comes first.
            target.assign(bytes, strnlen(bytes, length));
        } else {
            // A bank holds one settings text per program, each ending with its own
            // NUL: read the whole chunk, not just up to the first NUL.
            std::string_view bank(bytes, length);
            while (!bank.empty() && bank.back() == '\0') {
                bank.remove_suffix(1);
            }
            // A chunk without this edition's header throws BadParameter, which the catch-all below
            // turns into false.
            ParsePrograms(bank);
        }
        // The host is told when the settings could not be loaded (the user sees why).
        return target.empty() || LoadProgram(target);
    } catch (const std::bad_alloc&) {
        // Only the first error of this instance is shown; any other exception returns false
        // silently.
        DisplayErrorOnce(M::kNoMemoryToLoad, nullptr, M::kNumber, M::kSeverity);
    } catch (...) {
    }
    return false;
}

// --- settings text -------------------------------------------------------------

void PluginCore::SaveSettings(std::ostream& stream) {
    Serialization::XMLArchive archive(stream, kSettingsArchiveType, true);
    archive.BeginArchive();
    // Built after BeginArchive, so the guard only ever ends an archive that was begun.
    ArchiveEndGuard end(archive);
    HVWPluginSettingsMetaData metaData(*this);
    metaData.WriteObject(archive, kSettingsMetaDataName);
    SaveState(archive);
    // The normal path ends explicitly, so an exception from EndArchive here reaches the caller.
    end.End();
}

// The text is assigned only after the save succeeded, so a throw leaves target unchanged; the
// trailing line feed keeps "</program>" on its own line in BuildBankText.
void PluginCore::SaveSettingsToString(std::string& target) {
    std::ostringstream stream;
    SaveSettings(stream);
    stream << '\n';
    target = stream.str();
}

// The metadata object is read first and handed to LoadState; any exception reaches the caller.
void PluginCore::LoadSettings(const std::string& text) {
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    HVWPluginSettingsMetaData metaData;
    metaData.ReadObject(archive, kSettingsMetaDataName);
    LoadState(archive, metaData);
}

// Malformed text gets the corrupted-data message; any other failure gets the caption with an empty
// message.
bool PluginCore::LoadSettingsReportingErrors(const std::string& text) {
    try {
        LoadSettings(text);
        return true;
    } catch (const Serialization::XMLArchive::ParseException&) {
        ErrorDisplay(this, M::kUnableToLoad, M::kCorrupted, M::kNumber, M::kSeverity);
    } catch (...) {
        ErrorDisplay(this, M::kUnableToLoad, "", M::kNumber, M::kSeverity);
    }
    return false;
}

// --- default settings ------------------------------------------------------------

bool PluginCore::LoadDefaultSettings(const char* editionName) {
    // Cleared first so that a null name or a failed read leaves no stale file text; a text that
    // reads but fails to load is kept.
    mDefaultSettingsFileText.clear();
    if (editionName == nullptr) {
        return false;
    }
    try {
        if (!mPlatform->ReadDefaultSettings(editionName, mDefaultSettingsFileText)) {
            // A read that failed part-way leaves no text behind.
            mDefaultSettingsFileText.clear();
            return false;
        }
        LoadSettings(mDefaultSettingsFileText);
        return true;
    } catch (...) {
        return false;
    }
}

// Unlike SaveSettingsToString, no line feed is appended to the written text.
bool PluginCore::SaveDefaultSettings(const char* editionName) {
    if (editionName == nullptr) {
        return false;
    }
    try {
        std::ostringstream stream;
        SaveSettings(stream);
        return mPlatform->WriteDefaultSettings(editionName, stream.str());
    } catch (...) {
        return false;
    }
}

void PluginCore::DisplayErrorOnce(const char* caption, const char* message, int32_t number, int32_t severity) {
    // exchange sets the flag and returns its old value in one atomic step, so only the first
    // caller from any thread shows an error; nothing in this file resets it.
    if (!mErrorShown.exchange(true)) {
        ErrorDisplay(this, caption, message, number, severity);
    }
}
