// The settings text, programs, chunks, default settings and the user messages.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "framework/plugin/HVWPluginSettingsMetaData.h"
#include "framework/serialization/XMLArchive.h"
#include "support/ErrorRecorder.h"
#include "support/FakePluginPlatform.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

namespace {

// Each corrupted-settings message starts with this text. A reason in parentheses can follow the
// two trailing spaces, as in the carriage-return and header cases below.
const char* const kCorrupted = "These are not valid settings or the settings have been corrupted.  ";

// Pads the decimal id with zeros to ten digits, so 7 becomes "0000000007". Longer ids are kept as
// they are.
std::string Id(uint64_t id) {
    std::string digits = std::to_string(id);
    return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

// The settings text a TestCore writes for the given state, with the ids the
// archive gave the two objects.
std::string ExpectedSettingsText(uint64_t stateId, int32_t level, const std::string& label) {
    // The metadata object is expected to carry the id just before the state's id. The label goes
    // in as is, so characters such as & and < must appear unescaped in the saved text. The text
    // ends with a single NUL byte.
    return "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n"
           "<obj id=\"" +
           Id(stateId - 1) +
           "\" name=\"Settings Metadata\" type=\"PluginCore_SettingsMetaData\">\n"
           "\t<att name=\"signature\" type=\"str\">KVL Test</att>\n"
           "\t<att name=\"name\" type=\"str\">KVL Test Product</att>\n"
           "\t<att name=\"version\" type=\"str\">1.0.1</att>\n"
           "\t<att name=\"copyright\" type=\"str\">Test notice</att>\n"
           "\t<att name=\"manufacturer\" type=\"str\">Halvane Audio Works</att>\n"
           "\t<att name=\"IOConfig.inputs\" type=\"i\">2</att>\n"
           "\t<att name=\"IOConfig.outputs\" type=\"i\">2</att>\n"
           "</obj>\n"
           "<obj id=\"" +
           Id(stateId) +
           "\" name=\"TestState\" type=\"TestStateType\">\n"
           "\t<att name=\"level\" type=\"i\">" +
           std::to_string(level) +
           "</att>\n"
           "\t<att name=\"label\" type=\"str\">" +
           label +
           "</att>\n"
           "</obj>\n"
           "</obj_archive>\n" +
           std::string(1, '\0');
}

// No terminator is appended, so a chunk built this way ends at the text's last character.
std::vector<char> Bytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

class PluginCoreSettingsTest : public ::testing::Test {
protected:
    // The bank fixture passes three programs here. mMeta is built before mCore, so the core sees
    // these settings.
    explicit PluginCoreSettingsTest(TestMetaClassSettings settings = {}) : mMeta(settings) {}

    // The chunk as the host would keep it: a copy of exactly the returned bytes.
    std::vector<char> TakeChunk(PluginCore& core, bool preset) {
        // Exactly size bytes are copied, so any read past the chunk runs past the vector's end. A
        // null pointer with size 0 gives an empty vector.
        void* data = nullptr;
        const int32_t size = core.GetChunk(&data, preset);
        EXPECT_NE(data, nullptr);
        const char* bytes = static_cast<const char*>(data);
        return std::vector<char>(bytes, bytes + size);
    }

    // Members are built in declaration order and destroyed in reverse. The recorder, the meta
    // scope and the platform therefore exist before mCore is built and outlive it.
    ErrorRecorder mErrors;
    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
    TestCore mCore{&mPlatform, IOConfig{2, 2}};
};

TEST_F(PluginCoreSettingsTest, SettingsTextIsExactAndReadsBack) {
    mCore.mState.mLevel = -42;
    mCore.mState.mLabel = "Mix & <Master>";
    std::ostringstream stream;
    mCore.SaveSettings(stream);
    EXPECT_EQ(stream.str(), ExpectedSettingsText(mCore.mState.GetId(), -42, "Mix & <Master>"));

    std::string programText;
    // The program form adds one line feed after the NUL-terminated settings text.
    mCore.SaveSettingsToString(programText);
    EXPECT_EQ(programText, ExpectedSettingsText(mCore.mState.GetId(), -42, "Mix & <Master>") + "\n");

    TestCore other(&mPlatform, IOConfig{2, 2});
    // Loading into a second core shows that the unescaped & and < read back intact.
    other.LoadSettings(programText);
    EXPECT_EQ(other.mState.mLevel, -42);
    EXPECT_EQ(other.mState.mLabel, "Mix & <Master>");
    EXPECT_TRUE(mErrors.mErrors.empty());
}

TEST_F(PluginCoreSettingsTest, MetadataReadsBackEveryField) {
    std::string text;
    mCore.SaveSettingsToString(text);
    // A fresh archive over the saved text is read, and the metadata object is looked up by its
    // name.
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    HVWPluginSettingsMetaData metaData;
    metaData.ReadObject(archive, "Settings Metadata");
    EXPECT_EQ(metaData.mSignature, "KVL Test");
    EXPECT_EQ(metaData.mName, "KVL Test Product");
    EXPECT_EQ(metaData.mVersion, "1.0.1");
    EXPECT_EQ(metaData.mNotice, "Test notice");
    EXPECT_EQ(metaData.mManufacturer, "Halvane Audio Works");
    EXPECT_EQ(metaData.mInputs, 2);
    EXPECT_EQ(metaData.mOutputs, 2);
}

TEST_F(PluginCoreSettingsTest, PresetChunkRoundTrip) {
    mCore.mState.mLevel = 5;
    mCore.mState.mLabel = "five";
    std::vector<char> chunk = TakeChunk(mCore, true);
    // The chunk is the program text plus 16 further bytes.
    EXPECT_EQ(chunk.size(), mCore.GetProgramText(0).size() + 16);

    TestCore other(&mPlatform, IOConfig{2, 2});
    EXPECT_TRUE(other.SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), true));
    EXPECT_EQ(other.mState.mLevel, 5);
    EXPECT_EQ(other.mState.mLabel, "five");
    // During the load the notification depth is 1, and afterwards it returns to 0, so the hold is
    // released.
    EXPECT_EQ(other.mDepthDuringLoad, 1) << "a program loads with host notifications held";
    EXPECT_EQ(other.GetNotifyDepth().Get(), 0);
}

// Hosts hand chunks back without any terminator: nothing may be read beyond
// the size (the sanitizer catches a read past the vector).
TEST_F(PluginCoreSettingsTest, ChunkWithoutNulIsReadWithinItsSize) {
    mCore.mState.mLevel = 9;
    std::string text;
    mCore.SaveSettingsToString(text);
    // The cut is made at the NUL, so neither the NUL nor the following line feed is in the chunk.
    const std::string unterminated = text.substr(0, text.find('\0'));
    std::vector<char> preset = Bytes(unterminated);
    TestCore other(&mPlatform, IOConfig{2, 2});
    EXPECT_TRUE(other.SetChunk(preset.data(), static_cast<int32_t>(preset.size()), true));
    EXPECT_EQ(other.mState.mLevel, 9);

    // A bank whose last program has no closing line still loads.
    std::vector<char> bank = Bytes(
        "<!-- Halvane Audio Works KVL Test Program Settings -->\n"
        "<program number=\"0\" name=\"P\">\n" +
        unterminated);
    EXPECT_TRUE(other.SetChunk(bank.data(), static_cast<int32_t>(bank.size()), false));
    std::vector<char> head = Bytes("Halvane Audio Works");
    // The manufacturer name alone, with no header line, is refused as a bank.
    EXPECT_FALSE(other.SetChunk(head.data(), static_cast<int32_t>(head.size()), false));
}

TEST_F(PluginCoreSettingsTest, ChunkSizeOfZeroOrNullDataIsRefusedSilently) {
    char byte = 'H';
    EXPECT_FALSE(mCore.SetChunk(nullptr, 10, true));
    EXPECT_FALSE(mCore.SetChunk(&byte, 0, true));
    EXPECT_FALSE(mCore.SetChunk(&byte, -1, false));
    // None of the three refusals puts a message in front of the user.
    EXPECT_TRUE(mErrors.mErrors.empty());
}

TEST_F(PluginCoreSettingsTest, ChunkWithoutManufacturerInFirst500BytesIsRefusedOnce) {
    // The manufacturer name starts at byte 500, just outside the first 500 bytes.
    std::string text(500, ' ');
    text += "Halvane Audio Works";
    std::vector<char> chunk = Bytes(text);
    EXPECT_FALSE(mCore.SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), true));
    EXPECT_FALSE(mCore.SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), true));
    // Two identical refusals produce only one message.
    const std::vector<ShownError> expected{{"Unable to load settings.", kCorrupted, 0, 2}};
    EXPECT_EQ(mErrors.mErrors, expected);
    // A NUL before the name hides it too.
    std::vector<char> hidden = Bytes(std::string("x\0Halvane Audio Works", 21));
    EXPECT_FALSE(mCore.SetChunk(hidden.data(), static_cast<int32_t>(hidden.size()), true));
}

TEST_F(PluginCoreSettingsTest, ChunkWithACarriageReturnIsRefused) {
    std::string text;
    mCore.SaveSettingsToString(text);
    // A character near the end is replaced with a carriage return, which is enough to refuse the
    // whole chunk.
    text[text.size() - 5] = '\r';
    std::vector<char> chunk = Bytes(text);
    EXPECT_FALSE(mCore.SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), true));
    const std::vector<ShownError> expected{
        {"Unable to load settings.",
         "These are not valid settings or the settings have been corrupted.  (Contains illegal "
         "carriage returns.)",
         0, 2}};
    EXPECT_EQ(mErrors.mErrors, expected);
    // mLoads stays 0, so the product's load never ran.
    EXPECT_EQ(mCore.mLoads, 0);
}

TEST_F(PluginCoreSettingsTest, SettingsErrorsAreReportedEveryTime) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        // A valid root without the metadata object: not a parse error.
        {"<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n</obj_archive>\n", ""},
        // Malformed text.
        {"Halvane Audio Works but no archive", kCorrupted},
        {"<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n<obj id=\"1\" name=\"x", kCorrupted},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so every case must produce its own two messages: one from
        // SetChunk and one from LoadSettingsReportingErrors.
        mErrors.mErrors.clear();
        std::vector<char> chunk = Bytes(c.text);
        // The user is told, and the host learns that nothing was taken.
        EXPECT_FALSE(mCore.SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), true)) << c.text;
        EXPECT_FALSE(mCore.LoadSettingsReportingErrors(c.text));
        const ShownError expected{"Unable to load settings.", c.message, 0, 2};
        EXPECT_EQ(mErrors.mErrors, (std::vector<ShownError>{expected, expected})) << c.text;
    }
    // The form that does not report errors throws instead.
    EXPECT_ANY_THROW(mCore.LoadSettings(cases[0].text));
}

TEST_F(PluginCoreSettingsTest, BankWithoutHeaderIsReportedEveryTime) {
    std::vector<char> chunk = Bytes("Halvane Audio Works\n<program number=\"0\" name=\"x\">\n");
    // Unlike the manufacturer check, this refusal shows a message on each attempt.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(mCore.SetChunk(chunk.data(), static_cast<int32_t>(chunk.size()), false));
    }
    const ShownError expected{
        "Unable to load settings.",
        "These are not valid settings or the settings have been corrupted.  (Unable to find the header.)", 0, 2};
    EXPECT_EQ(mErrors.mErrors, (std::vector<ShownError>{expected, expected}));
}

TEST_F(PluginCoreSettingsTest, GetChunkReportsSaveFailures) {
    mCore.mSaveThrows = true;
    // The pointer starts at a non-null value so the test can see that GetChunk clears it on
    // failure.
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(mCore.GetChunk(&data, true), 0);
    EXPECT_EQ(data, nullptr);
    const std::vector<ShownError> expected{{"Unable to save settings.", "An unknown error occurred.", 0, 2}};
    EXPECT_EQ(mErrors.mErrors, expected);
    // A null out-pointer gives size 0.
    EXPECT_EQ(mCore.GetChunk(nullptr, true), 0);
}

TEST_F(PluginCoreSettingsTest, SaveSettingsClosesTheArchiveWhenTheProductFails) {
    mCore.mSaveThrows = true;
    std::ostringstream stream;
    EXPECT_THROW(mCore.SaveSettings(stream), std::runtime_error);
    const std::string text = stream.str();
    // Even when the product's save throws, the stream ends with the closing archive tag.
    EXPECT_NE(text.find("</obj_archive>\n"), std::string::npos);
}

TEST_F(PluginCoreSettingsTest, DefaultSettingsGoThroughThePlatform) {
    // At first there are no default settings, so loading fails without any message.
    EXPECT_FALSE(mCore.LoadDefaultSettings("KVL Test"));
    EXPECT_TRUE(mErrors.mErrors.empty());

    mCore.mState.mLevel = 77;
    EXPECT_TRUE(mCore.SaveDefaultSettings("KVL Test"));
    EXPECT_EQ(mPlatform.mDefaultWrites, std::vector<std::string>{"KVL Test"});
    // The default text ends at the NUL, without the line feed that program text adds.
    EXPECT_EQ(mPlatform.mDefaultSettings.back(), '\0') << "written without the program line feed";

    TestCore other(&mPlatform, IOConfig{2, 2});
    EXPECT_TRUE(other.LoadDefaultSettings("KVL Test"));
    EXPECT_EQ(other.mState.mLevel, 77);

    // Garbage text, an unwritable store, a throwing save and a null name each return false, and
    // none of them shows a message.
    mPlatform.mDefaultSettings = "garbage";
    EXPECT_FALSE(other.LoadDefaultSettings("KVL Test"));
    mPlatform.mDefaultSettingsWritable = false;
    EXPECT_FALSE(mCore.SaveDefaultSettings("KVL Test"));
    mCore.mSaveThrows = true;
    mPlatform.mDefaultSettingsWritable = true;
    EXPECT_FALSE(mCore.SaveDefaultSettings("KVL Test"));
    EXPECT_FALSE(mCore.LoadDefaultSettings(nullptr));
    EXPECT_TRUE(mErrors.mErrors.empty());
}

TEST_F(PluginCoreSettingsTest, OpenMakesTheCurrentStateTheDefaultOnlyWhenThereIsNone) {
    const std::string factoryDefault = mCore.GetDefaultSettingsText();
    // The default text already holds an archive before Open, so Open must leave it as it is.
    EXPECT_NE(factoryDefault.find("<obj_archive"), std::string::npos);
    mCore.Open();
    EXPECT_EQ(mCore.GetDefaultSettingsText(), factoryDefault);
}

// --- programs and banks ---------------------------------------------------------

class PluginCoreBankTest : public PluginCoreSettingsTest {
protected:
    // Passing these settings through the base constructor builds the meta scope with three
    // programs before mCore exists.
    static TestMetaClassSettings ThreePrograms() {
        TestMetaClassSettings settings;
        settings.numPrograms = 3;
        return settings;
    }
    PluginCoreBankTest() : PluginCoreSettingsTest(ThreePrograms()) {}

    // Programs 0, 1, 2 hold levels 10, 11, 12; program 2 is current.
    void FillPrograms() {
        // Selecting each program before editing it places the edits in that program. The state of
        // program 2 stays current and is stored only when it is switched away from or saved.
        for (int32_t p = 0; p < 3; ++p) {
            mCore.SetCurrentProgram(p);
            mCore.mState.mLevel = 10 + p;
            mCore.mState.mLabel = "program " + std::to_string(p);
        }
    }
};

TEST_F(PluginCoreBankTest, ProgramChangeKeepsEachProgramsState) {
    FillPrograms();
    mCore.SetCurrentProgram(0);
    EXPECT_EQ(mCore.mState.mLevel, 10);
    mCore.SetCurrentProgram(1);
    EXPECT_EQ(mCore.mState.mLevel, 11);
    const int32_t loads = mCore.mLoads;
    // Selecting the program that is already current does not reload it, so mLoads is unchanged.
    mCore.SetCurrentProgram(1);
    EXPECT_EQ(mCore.mLoads, loads) << "the current program is not reloaded";
}

TEST_F(PluginCoreBankTest, HostProgramIndexOutsideTheProgramsIsIgnored) {
    FillPrograms();
    // Negative, too large and extreme indices all leave program 2 current.
    for (int32_t index : {-1, 3, INT32_MIN, INT32_MAX}) {
        mCore.SetCurrentProgram(index);
        EXPECT_EQ(mCore.GetCurrentProgram(), 2) << index;
    }
    mCore.SetCurrentProgramName("Renamed");
    EXPECT_EQ(*mCore.GetCurrentProgramName(), "Renamed");
    // A null name leaves the current name unchanged.
    mCore.SetCurrentProgramName(nullptr);
    EXPECT_EQ(*mCore.GetProgramName(2), "Renamed");
}

// Every program of a bank comes back, not only the first one.
TEST_F(PluginCoreBankTest, BankChunkRestoresEveryProgram) {
    FillPrograms();
    std::vector<char> bank = TakeChunk(mCore, false);
    const std::string bankText(bank.begin(), bank.end());
    // An rfind starting at position 0 checks that the bank text begins with the header and program
    // 0's line.
    EXPECT_EQ(bankText.rfind("<!-- Halvane Audio Works KVL Test Program Settings -->\n"
                             "<program number=\"0\" name=\"KVL Test\">\n<obj_archive",
                             0),
              0u);
    // Program text keeps its NUL and gains a line feed before the closing line. Unnamed programs
    // get default names.
    EXPECT_NE(bankText.find("</obj_archive>\n" + std::string(1, '\0') +
                            "\n</program>\n"
                            "<program number=\"1\" name=\"User Config 2\">\n"),
              std::string::npos);

    TestCore other(&mPlatform, IOConfig{2, 2});
    EXPECT_TRUE(other.SetChunk(bank.data(), static_cast<int32_t>(bank.size()), false));
    for (int32_t p = 0; p < 3; ++p) {
        EXPECT_EQ(other.GetProgramText(p), mCore.GetProgramText(p)) << p;
    }
    EXPECT_EQ(other.mState.mLevel, 10) << "the current program (0) was loaded";
    other.SetCurrentProgram(2);
    EXPECT_EQ(other.mState.mLevel, 12);
    EXPECT_EQ(other.mState.mLabel, "program 2");
    other.SetCurrentProgram(1);
    EXPECT_EQ(other.mState.mLevel, 11);
    EXPECT_TRUE(mErrors.mErrors.empty());
}

TEST_F(PluginCoreBankTest, ProgramNamesThatWouldBreakTheBankAreWrittenSafely) {
    FillPrograms();
    mCore.SetCurrentProgramName("My \"best\"\nmix\r");
    std::vector<char> bank = TakeChunk(mCore, false);
    const std::string bankText(bank.begin(), bank.end());
    // Quotes become apostrophes and the line feed and carriage return become spaces when the bank
    // is written. The name reads back the same way.
    EXPECT_NE(bankText.find("<program number=\"2\" name=\"My 'best' mix \">\n"), std::string::npos);

    TestCore other(&mPlatform, IOConfig{2, 2});
    ASSERT_TRUE(other.SetChunk(bank.data(), static_cast<int32_t>(bank.size()), false));
    EXPECT_EQ(*other.GetProgramName(2), "My 'best' mix ");
    other.SetCurrentProgram(2);
    EXPECT_EQ(other.mState.mLevel, 12);
}

// A settings value holding a bank's closing line cannot end its program early
// nor forge the next program.
TEST_F(PluginCoreBankTest, SettingsValuesThatWouldBreakTheBankAreWrittenSafely) {
    FillPrograms();
    mCore.SetCurrentProgram(1);
    mCore.mState.mLabel = "x\n</program>\n<program number=\"2\" name=\"forged\">\ny";
    mCore.SetCurrentProgram(2);
    std::vector<char> bank = TakeChunk(mCore, false);

    TestCore other(&mPlatform, IOConfig{2, 2});
    ASSERT_TRUE(other.SetChunk(bank.data(), static_cast<int32_t>(bank.size()), false));
    EXPECT_EQ(*other.GetProgramName(2), *mCore.GetProgramName(2));
    other.SetCurrentProgram(1);
    EXPECT_EQ(other.mState.mLevel, 11);
    // A space now follows the "<" of the closing line inside the value. The value comes back
    // altered in this way, and program 2 keeps its own state.
    EXPECT_EQ(other.mState.mLabel, "x\n< /program>\n<program number=\"2\" name=\"forged\">\ny");
    other.SetCurrentProgram(2);
    EXPECT_EQ(other.mState.mLevel, 12);
    EXPECT_EQ(other.mState.mLabel, "program 2");
    EXPECT_TRUE(mErrors.mErrors.empty());
}

TEST_F(PluginCoreBankTest, ProgramNumbersOutsideTheBankAreIgnored) {
    struct Case {
        const char* number;
        // A value of -1 means that no program may get the name or the body.
        int32_t program;  // -1: ignored
    };
    const Case cases[] = {
        {"5", -1}, {"3", -1}, {"-2147483648", -1}, {"99999999999999999999", -1}, {"-0", 0}, {"abc", 0},
        {"", 0},   {"-2", 2}};
    for (const Case& c : cases) {
        // A fresh core per case keeps earlier cases from leaking into later ones.
        TestCore core(&mPlatform, IOConfig{2, 2});
        const std::string text = std::string("<!-- Halvane Audio Works KVL Test Program Settings -->\n") +
                                 "<program number=\"" + c.number + "\" name=\"Named\">\nbody\n</program>\n";
        core.ParsePrograms(text.c_str());
        for (int32_t p = 0; p < 3; ++p) {
            const bool named = p == c.program;
            EXPECT_EQ(*core.GetProgramName(p) == "Named", named) << c.number << " program " << p;
            EXPECT_EQ(core.GetProgramText(p) == "body\n", named) << c.number << " program " << p;
        }
    }
}

TEST_F(PluginCoreBankTest, ProgramNameWithAQuoteIsCutWhenRead) {
    mCore.ParsePrograms(
        "<!-- Halvane Audio Works KVL Test Program Settings -->\n"
        "<program number=\"1\" name=\"My \"best\" mix\">\n</program>\n");
    // The name ends at the first quote inside it.
    EXPECT_EQ(*mCore.GetProgramName(1), "My ");
}

TEST(PluginCoreRtasBankTest, WithoutAProgramBankChunksCarryTheCurrentSettingsOnly) {
    TestMetaClassSettings settings;
    settings.keepsProgramBank = false;
    TestMetaClassScope meta(settings);
    FakePluginPlatform platform;
    TestCore core(&platform, IOConfig{1, 1});
    const std::string factoryText = core.GetProgramText(0);
    core.mState.mLevel = 3;
    void* data = nullptr;
    const int32_t size = core.GetChunk(&data, true);
    // The 16 fixed bytes are followed by settings text.
    ASSERT_GT(size, 16);
    EXPECT_EQ(core.GetProgramText(0), factoryText) << "the program text is not replaced";
    std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    TestCore other(&platform, IOConfig{1, 1});
    EXPECT_TRUE(other.SetChunk(chunk.data(), size, true));
    EXPECT_EQ(other.mState.mLevel, 3);
}

}  // namespace
