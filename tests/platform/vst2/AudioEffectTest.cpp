/*
 * Tests the Vst2 AudioEffect and AudioEffectX bases through the AEffect record a host would hold.
 * RecordingEffect logs each virtual call as one line of text, so a test compares the log with the
 * single expected call, or with an empty log where no override may run. The cases cover opcode
 * routing, wide values saturated to 32 bits, rejected null pointers and out-of-range sizes, host
 * strings read only up to a bound (GuardedText puts the text against an unreadable page so any
 * overread faults), deletion on close, exceptions kept from the host, and host queries answered by
 * FakeHost, whose static state each test resets before use.
 */
#include "platform/vst2/AudioEffectX.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vst2/Opcodes.h"

namespace {

using Vst2::AEffect;

// Records every virtual call it receives as one line of text.
class RecordingEffect : public Vst2::AudioEffectX {
public:
    // The record test expects numParams 2 from this constructor; log must stay valid for the
    // effect's whole life.
    RecordingEffect(Vst2::HostCallback host, std::vector<std::string>* log, bool* deleted)
        : AudioEffectX(host, 1, 2), mLog(log), mDeleted(deleted) {}
    // Lets the close test see that effClose destroyed the object; it is null for effects on the
    // stack, which must not write through it.
    ~RecordingEffect() override {
        if (mDeleted != nullptr) {
            *mDeleted = true;
        }
    }

    void open() override { Log("open"); }
    void close() override { Log("close"); }
    void setProgram(int32_t program) override { Log("setProgram " + std::to_string(program)); }
    // Logs only the length, so the program-name test can tell how many characters the dispatcher
    // let through (24 for long unterminated names).
    void setProgramName(const char* name) override { Log("setProgramName " + std::to_string(std::strlen(name))); }
    void getProgramName(char* name) override { Log("getProgramName"); }
    void getParameterLabel(int32_t index, char*) override { Log("getParameterLabel " + std::to_string(index)); }
    void getParameterDisplay(int32_t index, char*) override { Log("getParameterDisplay " + std::to_string(index)); }
    void getParameterName(int32_t index, char*) override { Log("getParameterName " + std::to_string(index)); }
    void setSampleRate(float rate) override { Log("setSampleRate " + std::to_string(rate)); }
    void setBlockSize(int32_t frames) override { Log("setBlockSize " + std::to_string(frames)); }
    void suspend() override { Log("suspend"); }
    void resume() override { Log("resume"); }
    // Hands out mChunk and its size 3, which the dispatcher is expected to return as the
    // effGetChunk result.
    int32_t getChunk(void** data, bool isPreset) override {
        Log(isPreset ? "getChunk preset" : "getChunk bank");
        *data = mChunk;
        return static_cast<int32_t>(sizeof mChunk);
    }
    int32_t setChunk(void* data, int32_t size, bool isPreset) override {
        Log(std::string(isPreset ? "setChunk preset " : "setChunk bank ") + std::to_string(size));
        return 1;
    }
    // Logs nothing, so the automatable cases expect an empty log and read the answer from the
    // result alone: 1 for index 1, 0 for any other.
    bool canParameterBeAutomated(int32_t index) override { return index == 1; }
    bool getProgramNameIndexed(int32_t category, int32_t index, char*) override {
        Log("getProgramNameIndexed " + std::to_string(category) + " " + std::to_string(index));
        return true;
    }
    // Logs the text length and returns -1, so the can-do test sees how much of an unterminated
    // host buffer reached the override.
    int32_t canDo(const char* text) override {
        Log("canDo " + std::to_string(std::strlen(text)));
        return -1;
    }
    void processReplacing(float**, float**, int32_t frames) override {
        Log("processReplacing " + std::to_string(frames));
    }
    void process(float**, float**, int32_t frames) override { Log("process " + std::to_string(frames)); }

private:
    // mLog is never checked for null, so every RecordingEffect needs a live vector.
    void Log(std::string line) { mLog->push_back(std::move(line)); }
    std::vector<std::string>* mLog;
    bool* mDeleted;
    // Three raw bytes with no terminator; getChunk reports their count as sizeof mChunk.
    char mChunk[3] = {'a', 'b', 'c'};
};

// One dispatcher call and its expected outcome; withPointer chooses between a null ptr and a real
// one, which the test loop picks per opcode.
struct DispatchCase {
    const char* name;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    bool withPointer;
    float opt;
    intptr_t expectedResult;
    const char* expectedCall;  // "" when no virtual may run
};

TEST(AudioEffect, DispatcherRoutesOpcodesToTheirMethods) {
    const DispatchCase cases[] = {
        {"open", Vst2::effOpen, 0, 0, false, 0.0f, 0, "open"},
        {"set program", Vst2::effSetProgram, 0, 3, false, 0.0f, 0, "setProgram 3"},
        {"set program wide value", Vst2::effSetProgram, 0, intptr_t{1} << 40, false, 0.0f, 0, "setProgram 2147483647"},
        {"program name", Vst2::effGetProgramName, 0, 0, true, 0.0f, 0, "getProgramName"},
        {"param label", Vst2::effGetParamLabel, 1, 0, true, 0.0f, 0, "getParameterLabel 1"},
        {"param display", Vst2::effGetParamDisplay, -1, 0, true, 0.0f, 0, "getParameterDisplay -1"},
        {"param name", Vst2::effGetParamName, 7, 0, true, 0.0f, 0, "getParameterName 7"},
        {"sample rate", Vst2::effSetSampleRate, 0, 0, false, 48000.0f, 0, "setSampleRate 48000.000000"},
        {"block size", Vst2::effSetBlockSize, 0, 512, false, 0.0f, 0, "setBlockSize 512"},
        {"block size too wide", Vst2::effSetBlockSize, 0, -(intptr_t{1} << 40), false, 0.0f, 0,
         "setBlockSize -2147483648"},
        {"mains on", Vst2::effMainsChanged, 0, 1, false, 0.0f, 0, "resume"},
        {"mains off", Vst2::effMainsChanged, 0, 0, false, 0.0f, 0, "suspend"},
        {"bank chunk", Vst2::effGetChunk, 0, 0, true, 0.0f, 3, "getChunk bank"},
        {"preset chunk", Vst2::effGetChunk, 1, 0, true, 0.0f, 3, "getChunk preset"},
        {"set bank chunk", Vst2::effSetChunk, 0, 5, true, 0.0f, 1, "setChunk bank 5"},
        {"set preset chunk", Vst2::effSetChunk, 1, 5, true, 0.0f, 1, "setChunk preset 5"},
        {"automatable", Vst2::effCanBeAutomated, 1, 0, false, 0.0f, 1, ""},
        {"not automatable", Vst2::effCanBeAutomated, 0, 0, false, 0.0f, 0, ""},
        {"indexed name", Vst2::effGetProgramNameIndexed, 4, -1, true, 0.0f, 1, "getProgramNameIndexed -1 4"},
        {"vst version", Vst2::effGetVstVersion, 0, 0, false, 0.0f, 2400, ""},
        {"unknown opcode", 9999, 0, 0, true, 0.0f, 0, ""},
        // Hostile arguments: nothing runs and the host gets 0.
        {"name without buffer", Vst2::effGetParamName, 0, 0, false, 0.0f, 0, ""},
        {"chunk without pointer", Vst2::effGetChunk, 0, 0, false, 0.0f, 0, ""},
        {"negative chunk size", Vst2::effSetChunk, 0, -1, true, 0.0f, 0, ""},
        {"chunk size past 32 bits", Vst2::effSetChunk, 0, intptr_t{1} << 33, true, 0.0f, 0, ""},
        {"chunk data missing", Vst2::effSetChunk, 0, 4, false, 0.0f, 0, ""},
        {"can-do without text", Vst2::effCanDo, 0, 0, false, 0.0f, 0, ""},
    };
    // Each case gets a fresh effect and log, so calls from one case cannot show up in another's
    // expectations.
    for (const DispatchCase& c : cases) {
        std::vector<std::string> log;
        RecordingEffect effect(nullptr, &log, nullptr);
        AEffect* record = effect.getAeffect();
        // Starts as the terminated string "ab", so setProgramName and canDo cases read a 2-byte
        // name.
        char buffer[64] = "ab";
        void* chunkPointer = nullptr;
        void* ptr = nullptr;
        if (c.withPointer) {
            // effGetChunk writes the chunk address through ptr, so it gets a void* to fill instead
            // of the char buffer.
            ptr = c.opcode == Vst2::effGetChunk ? static_cast<void*>(&chunkPointer) : buffer;
        }
        // opt carries the rate for effSetSampleRate; std::to_string formats 48000.0f as
        // 48000.000000, which the expected line spells out.
        const intptr_t result = record->dispatcher(record, c.opcode, c.index, c.value, ptr, c.opt);
        EXPECT_EQ(result, c.expectedResult) << c.name;
        // An empty expectedCall means the dispatcher must answer without reaching any override.
        if (std::string(c.expectedCall).empty()) {
            EXPECT_TRUE(log.empty()) << c.name;
        } else {
            EXPECT_EQ(log, std::vector<std::string>{c.expectedCall}) << c.name;
        }
    }
}

TEST(AudioEffect, RecordDescribesTheEffect) {
    std::vector<std::string> log;
    RecordingEffect effect(nullptr, &log, nullptr);
    effect.setNumInputs(2);
    effect.setNumOutputs(2);
    effect.setUniqueID(0x31373832);
    effect.canProcessReplacing(true);
    effect.programsAreChunks(true);
    // Setting and then clearing effFlagsHasEditor checks that setFlag(false) removes the bit, so
    // flags end as exactly CanReplacing and ProgramChunks.
    effect.setFlag(Vst2::effFlagsHasEditor, true);
    effect.setFlag(Vst2::effFlagsHasEditor, false);
    effect.setNumPrograms(4);
    const AEffect* record = effect.getAeffect();

    // magic and object tie the record to this effect; FromRecord rejects a record with magic
    // cleared, as ForeignRecordsAreIgnored checks.
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->object, &effect);
    EXPECT_EQ(record->flags, Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks);
    EXPECT_EQ(record->numPrograms, 4);
    EXPECT_EQ(effect.getNumPrograms(), 4);
    EXPECT_EQ(record->numParams, 2);
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->uniqueID, 0x31373832);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_EQ(record->processDoubleReplacing, nullptr);
    // The defaults before the host sends effSetSampleRate or effSetBlockSize: 44100 Hz and 1024
    // frames.
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
}

TEST(AudioEffect, CanDoTextIsBoundedAndTerminated) {
    std::vector<std::string> log;
    RecordingEffect effect(nullptr, &log, nullptr);
    AEffect* record = effect.getAeffect();
    // 1000 bytes without a terminator: the override logs length 256, so canDo received a
    // terminated copy of at most 256 characters and nothing past that was read.
    std::vector<char> unterminated(1000, 'x');
    EXPECT_EQ(record->dispatcher(record, Vst2::effCanDo, 0, 0, unterminated.data(), 0.0f), -1);
    EXPECT_EQ(log, std::vector<std::string>{"canDo 256"});
}

// A host text of `length` bytes that ends where an unreadable page begins.
class GuardedText {
public:
    // Maps two pages, makes the second unreadable, and places length 'x' bytes so the last one is
    // the final byte of the readable page; reading one byte further faults, so length must not
    // exceed a page.
    explicit GuardedText(std::size_t length) : mPage(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* pages = mmap(nullptr, 2 * mPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(pages, MAP_FAILED);
        mPages = static_cast<char*>(pages);
        EXPECT_EQ(mprotect(mPages + mPage, mPage, PROT_NONE), 0);
        mText = mPages + mPage - length;
        std::memset(mText, 'x', length);
    }
    // Unmaps both pages, the unreadable one included.
    ~GuardedText() { munmap(mPages, 2 * mPage); }
    // Copies are deleted because each copy would unmap the same pages again.
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;
    char* Get() const { return mText; }

private:
    std::size_t mPage;
    char* mPages = nullptr;
    char* mText = nullptr;
};

// Lengths 25, 64 and 255 all exceed 24 characters and have no terminator; each must be cut to 24
// and must not fault on the guard page.
TEST(AudioEffect, ProgramNameIsReadNoFurtherThanTheFormatsNameBuffer) {
    // 24 characters and the terminator: a longer name without one is cut, and nothing past
    // its buffer is read.
    for (std::size_t length : {std::size_t{25}, std::size_t{64}, std::size_t{255}}) {
        std::vector<std::string> log;
        RecordingEffect effect(nullptr, &log, nullptr);
        AEffect* record = effect.getAeffect();
        GuardedText name(length);
        record->dispatcher(record, Vst2::effSetProgramName, 0, 0, name.Get(), 0.0f);
        EXPECT_EQ(log, std::vector<std::string>{"setProgramName 24"}) << length;
    }
    std::vector<std::string> log;
    RecordingEffect effect(nullptr, &log, nullptr);
    AEffect* record = effect.getAeffect();
    // A terminated name under the limit passes whole, logged as length 5.
    char shortName[] = "Alpha";
    record->dispatcher(record, Vst2::effSetProgramName, 0, 0, shortName, 0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"setProgramName 5"});
}

TEST(AudioEffect, CloseRunsCloseThenDeletesTheEffect) {
    std::vector<std::string> log;
    bool deleted = false;
    // On the heap because effClose deletes the effect; the test never deletes it, or it would be
    // freed twice.
    auto* effect = new RecordingEffect(nullptr, &log, &deleted);
    AEffect* record = effect->getAeffect();
    // effClose answers 1 after running close() and deleting the effect.
    EXPECT_EQ(record->dispatcher(record, Vst2::effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(log, std::vector<std::string>{"close"});
}

TEST(AudioEffect, ProcessEntriesIgnoreEmptyOrMissingBuffers) {
    std::vector<std::string> log;
    RecordingEffect effect(nullptr, &log, nullptr);
    AEffect* record = effect.getAeffect();
    float left[4] = {};
    float* channels[2] = {left, left};
    // Zero and negative frame counts and null input or output arrays must not reach the overrides;
    // only the two calls with real buffers and positive counts are logged.
    record->processReplacing(record, channels, channels, 0);
    record->processReplacing(record, channels, channels, -5);
    record->processReplacing(record, nullptr, channels, 4);
    record->process(record, channels, nullptr, 4);
    EXPECT_TRUE(log.empty());
    record->processReplacing(record, channels, channels, 4);
    record->process(record, channels, channels, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"processReplacing 4", "process 3"}));
}

TEST(AudioEffect, ForeignRecordsAreIgnored) {
    AEffect foreign{};
    // A zeroed record and a null pointer both give nullptr.
    EXPECT_EQ(Vst2::AudioEffect::FromRecord(&foreign), nullptr);
    EXPECT_EQ(Vst2::AudioEffect::FromRecord(nullptr), nullptr);
    std::vector<std::string> log;
    RecordingEffect effect(nullptr, &log, nullptr);
    // A copy of a real record with only magic cleared still points at the effect, yet is rejected,
    // so a matching object pointer alone is not enough.
    foreign = *effect.getAeffect();
    foreign.magic = 0;
    EXPECT_EQ(Vst2::AudioEffect::FromRecord(&foreign), nullptr);
    EXPECT_EQ(Vst2::AudioEffect::FromRecord(effect.getAeffect()), &effect);
}

// Throws from every entry the host can reach.
class ThrowingEffect : public Vst2::AudioEffectX {
public:
    ThrowingEffect() : AudioEffectX(nullptr, 0, 0) {}
    void open() override { throw std::runtime_error("open"); }
    void close() override { throw 42; }
    void processReplacing(float**, float**, int32_t) override { throw std::bad_alloc(); }
    float getParameter(int32_t) override { throw std::runtime_error("get"); }
    void setParameter(int32_t, float) override { throw std::runtime_error("set"); }
};

TEST(AudioEffect, NoExceptionReachesTheHost) {
    // On the heap because effClose deletes it, even when close() throws 42, which is not a
    // std::exception.
    auto* effect = new ThrowingEffect();
    AEffect* record = effect->getAeffect();
    float samples[2] = {};
    float* channels[1] = {samples};
    // open() throws; the dispatcher catches it and answers 0.
    EXPECT_EQ(record->dispatcher(record, Vst2::effOpen, 0, 0, nullptr, 0.0f), 0);
    record->processReplacing(record, channels, channels, 2);
    record->setParameter(record, 0, 0.5f);
    // A throwing getParameter reaches the host as 0.0f.
    EXPECT_EQ(record->getParameter(record, 0), 0.0f);
    // Close still ends the effect when close() throws (LeakSanitizer checks the delete).
    EXPECT_EQ(record->dispatcher(record, Vst2::effClose, 0, 0, nullptr, 0.0f), 1);
}

// A scripted host: answers per opcode, remembers the calls.
struct FakeHost {
    // Records every call, then answers: the product string copied with a terminator when sProduct
    // is set, 1 for pin 1 and 0 for other pins, version 2400, and 0 for anything else.
    static intptr_t Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
        sCalls.push_back({opcode, index, value});
        if (opcode == Vst2::audioMasterGetProductString && !sProduct.empty()) {
            // Copies the whole answer, so cutting a 200-character answer to 63 must happen in
            // getHostProductString before its caller's buffer.
            std::memcpy(ptr, sProduct.data(), sProduct.size());
            static_cast<char*>(ptr)[sProduct.size()] = '\0';
            return 1;
        }
        if (opcode == Vst2::audioMasterPinConnected) {
            return index == 1 ? 1 : 0;  // pin 1 is unconnected on both sides
        }
        if (opcode == Vst2::audioMasterVersion) {
            return 2400;
        }
        return 0;
    }
    struct Call {
        int32_t opcode;
        int32_t index;
        intptr_t value;
    };
    // Static, so shared across tests and effects; each test clears sCalls and sets sProduct before
    // use.
    static inline std::vector<Call> sCalls;
    static inline std::string sProduct;
};

TEST(AudioEffectX, HostProductStringIsCutAndTerminated) {
    const struct {
        std::string answer;
        bool given;
        std::string kept;
    } cases[] = {
        {"", false, ""},
        {"Ardour", true, "Ardour"},
        {std::string(63, 'h'), true, std::string(63, 'h')},
        {std::string(200, 'h'), true, std::string(63, 'h')},
    };
    for (const auto& c : cases) {
        FakeHost::sProduct = c.answer;
        FakeHost::sCalls.clear();
        Vst2::AudioEffectX effect(&FakeHost::Callback, 0, 0);
        // The 8 extra 'X' bytes past kProductStringBytes show whether anything beyond the format's
        // buffer was written.
        char text[Vst2::kProductStringBytes + 8];
        std::memset(text, 'X', sizeof text);
        // given is false only when the host leaves the string empty; the text must still be
        // terminated as an empty string.
        EXPECT_EQ(effect.getHostProductString(text), c.given);
        EXPECT_EQ(std::string(text), c.kept);
        EXPECT_EQ(text[Vst2::kProductStringBytes], 'X');
    }
}

TEST(AudioEffectX, PinQueriesSendTheDirectionAndReadZeroAsConnected) {
    FakeHost::sCalls.clear();
    Vst2::AudioEffectX effect(&FakeHost::Callback, 0, 0);
    // The host answers 0 for pin 0, read as connected, and 1 for pin 1, read as unconnected, for
    // inputs and outputs alike.
    EXPECT_TRUE(effect.isInputConnected(0));
    EXPECT_FALSE(effect.isInputConnected(1));
    EXPECT_TRUE(effect.isOutputConnected(0));
    EXPECT_FALSE(effect.isOutputConnected(1));
    ASSERT_EQ(FakeHost::sCalls.size(), 4u);
    // Calls 0 and 1 are input queries sent with value 0, calls 2 and 3 output queries with value
    // 1; index carries the pin number.
    EXPECT_EQ(FakeHost::sCalls[0].value, 0);
    EXPECT_EQ(FakeHost::sCalls[2].value, 1);
    EXPECT_EQ(FakeHost::sCalls[3].index, 1);
    EXPECT_EQ(effect.getMasterVersion(), 2400);
}

TEST(AudioEffectX, WithoutAHostEveryRequestIsQuiet) {
    Vst2::AudioEffectX effect(nullptr, 0, 0);
    char text[Vst2::kProductStringBytes];
    EXPECT_FALSE(effect.getHostProductString(text));
    // With no callback the buffer is still set to an empty string, and a pin reads as connected,
    // the same as a host answering 0.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(effect.getMasterVersion(), 0);
    EXPECT_FALSE(effect.ioChanged());
    EXPECT_TRUE(effect.isInputConnected(0));
}

}  // namespace
