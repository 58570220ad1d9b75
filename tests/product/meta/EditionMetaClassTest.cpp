/*
 * Checks the meta classes that CreateKavrelMetaClass builds for each product edition in the RTAS
 * and VST host formats. Most tests are driven by a table of expected names, plug-in IDs, I/O
 * configurations and RTAS name lists, comparing each edition against its row in each format.
 * Helpers turn a four-character text into its integer code, build the factory-programs text each
 * meta class must return, and take ownership of the created meta class in a unique_ptr. Later
 * tests cover the single reset parameter, the VST-only parameter filter, core creation through an
 * injected factory, per-edition skin data and the settings archive inside the factory program.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "framework/meta/RTASPluginMetaClassInterface.h"
#include "framework/meta/VSTPluginMetaClassInterface.h"
#include "framework/serialization/XMLArchive.h"
#include "product/meta/EditionMetaClassFactory.h"
#include "product/meta/HVWVstKavrelMetaClass.h"

namespace {

// One edition's expected answers. names, monoNames and stereoNames are newline-separated lists
// that the RTAS interface must return character for character, trailing spaces included.
// vstIdReversed is vstId with its four characters in reverse order, as it appears at the end of
// the VST description.
struct EditionRow {
    Edition edition;
    const char* name;
    const char* rtasId;
    const char* vstId;
    const char* vstIdReversed;
    // Configurations in the order GetIOConfigurations must report them, stereo first; Stereo
    // Analyzer lists only {2, 2}.
    std::vector<IOConfig> configs;
    const char* names;
    const char* monoNames;
    const char* stereoNames;
};

// Built once, on the first call, as a function-local static and returned by reference, so every
// test iterates the same six rows without copying them.
const std::vector<EditionRow>& Rows() {
    static const std::vector<EditionRow> rows = {
        {Edition::Multimeter,
         "KVL Multimeter",
         "KvMM",
         "787c",
         "c787",
         {{2, 2}, {1, 1}},
         "KVL Multimeter\nKVL Multi\nKVLMulti\nKMulti\nMulti\nMul",
         "KVL Multimeter 1ch\nKVL Multi 1ch\nKVLMulti1\nKMulti1\nMulti\nMul",
         "KVL Multimeter 2ch\nKVL Multi 2ch\nKVLMulti2\nKMulti2\nMulti\nMul"},
        {Edition::SpectrumAnalyzer,
         "KVL Spectrum Analyzer",
         "KvPS",
         "1782",
         "2871",
         {{2, 2}, {1, 1}},
         "KVL Spectrum Analyzer\nKVL Spectrum An\nKVL Spectrum\nKVL Spec\nKVLSpec\nSpecA\nSpAn\nSpA",
         "KVL Spectrum Analyzer 1ch\nKVL Spectrum 1ch\nKVL Spectrum 1\nKVL Spec\nKVLSpec\nSpecA\nSpAn\nSpA",
         "KVL Spectrum Analyzer 2ch\nKVL Spectrum 2ch\nKVL Spectrum 2\nKVL Spec\nKVLSpec\nSpecA\nSpAn\nSpA"},
        {Edition::LevelMeter,
         "KVL Level Meter",
         "KvPL",
         "9112",
         "2119",
         {{2, 2}, {1, 1}},
         "KVL Level Meter  \nKVL Level Met  \nKVL LevelMet \nKVL Level \nKVL Lev \nLevel \nLevl \nLev \nLev",
         "KVL Level Meter 1ch \nKVL Level Met 1ch\nKVL LevelMet 1\nKVL Level 1\nKVL Lev\nLevel\nLevl\nLev\nLev",
         "KVL Level Meter 2ch \nKVL Level Met 2ch\nKVL LevelMet 2\nKVL Level 2\nKVL Lev\nLevel\nLevl\nLev\nLev"},
        {Edition::StereoAnalyzer,
         "KVL Stereo Analyzer",
         "KvPP",
         "p43r",
         "r34p",
         {{2, 2}},
         "KVL Stereo Analyzer\nKVL Stereo An\nKVL Stereo\nKVL Ster\nKVLSter\nSterA\nStAn\nStA",
         "</n/a>",
         "KVL Stereo Analyzer\nKVL Stereo An\nKVL Stereo\nKVL Ster\nKVLSter\nSterA\nStAn\nStA"},
        {Edition::HorzLevelMeter,
         "KVL Level Meter(H)",
         "KvHL",
         "o5x2",
         "2x5o",
         {{2, 2}, {1, 1}},
         "KVL Level Meter H\nKVL Level Met H\nKVL LevelMetH\nKVL LevelH\nKVL LevH\nLevelH\nLevlH\nLevH\nLvH",
         "KVL Level Meter H 1ch\nKVL Level Met H 1ch\nKVL LevelMet 1\nKVL Level 1\nKVL Lev\nLevel\nLevl\nLev\nLev",
         "KVL Level Meter H 2ch\nKVL Level Met H 2ch\nKVL LevelMet 2\nKVL Level 2\nKVL Lev\nLevel\nLevl\nLev\nLev"},
        {Edition::ClipStatistics,
         "KVL Statistics",
         "KvPC",
         "8041",
         "1408",
         {{2, 2}, {1, 1}},
         "KVL Statistics\nKVL Stats\nKVLStats\nKStats\nStats\nStat\nSta",
         "KVL Statistics 1ch\nKVL Stats 1ch\nKVLStats1\nStats1\nStats\nStat\nSta",
         "KVL Statistics 2ch\nKVL Stats 2ch\nKVLStats2\nStats2\nStats\nStat\nSta"},
    };
    return rows;
}

// Precondition: text has at least four characters. Only the first four are copied into a
// NUL-terminated buffer, so FourCharCode always sees exactly four characters.
int32_t Code(const char* text) {
    const char code[5] = {text[0], text[1], text[2], text[3], '\0'};
    return FourCharCode(code);
}

// Builds the exact factory-programs XML expected for an edition: a comment header naming it, one
// program numbered 0 whose name is the edition name, and an empty settings archive of the fixed
// type that the last test parses.
std::string ExpectedFactoryPrograms(const std::string& name) {
    return "<!-- Halvane Audio Works " + name +
           " Program Settings -->\n<plugin_programs>\n<program number=\"0\" name=\"" + name +
           "\">\n<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n</obj_archive>\n</program>\n"
           "</plugin_programs>\n";
}

// The test owns what CreateKavrelMetaClass returns. With the default null factory, CreateCore
// yields nullptr; with an unknown format, the returned unique_ptr is null.
std::unique_ptr<HVWPluginMetaClass> Make(Edition edition, HostFormat format, KavrelCoreFactory factory = nullptr) {
    return std::unique_ptr<HVWPluginMetaClass>(CreateKavrelMetaClass(edition, format, factory));
}

}  // namespace

TEST(EditionMetaClass, CommonAnswersOfEveryEditionInBothFormats) {
    for (const EditionRow& row : Rows()) {
        for (HostFormat format : {HostFormat::RTAS, HostFormat::VST}) {
            SCOPED_TRACE(std::string(row.name) + (format == HostFormat::RTAS ? " RTAS" : " VST"));
            auto meta = Make(row.edition, format);
            EXPECT_EQ(meta->GetName(), row.name);
            EXPECT_EQ(meta->GetProductName(), row.name);
            EXPECT_EQ(meta->GetVersion(), "1.0.1");
            EXPECT_EQ(meta->GetManufacturer(), "Halvane Audio Works");
            EXPECT_FALSE(meta->GetNotice().empty());
            EXPECT_EQ(meta->GetNumPrograms(), 1);
            EXPECT_FALSE(meta->SupportsSideChain());
            EXPECT_FALSE(meta->ParametersRepresentCompleteState());
            // Seeded with {9, 9} so that a leftover entry would make the comparison below fail.
            std::vector<IOConfig> configs = {{9, 9}};
            meta->GetIOConfigurations(configs);
            meta->GetIOConfigurations(configs);  // replaced, not appended
            EXPECT_EQ(configs, row.configs);
            EXPECT_EQ(meta->GetFactoryProgramsText(), ExpectedFactoryPrograms(row.name));
            std::vector<std::string> programs;
            // ParseFactoryPrograms must yield exactly one name, the edition name that
            // ExpectedFactoryPrograms places in the program.
            meta->ParseFactoryPrograms(programs);
            EXPECT_EQ(programs, std::vector<std::string>{row.name});
            // Only the VST meta class keeps a program bank; RTAS reports false.
            EXPECT_EQ(meta->KeepsProgramBank(), format == HostFormat::VST);
        }
    }
}

TEST(EditionMetaClass, AValueNamingNoHostFormatGetsNoMetaClass) {
    // 7 matches no HostFormat enumerator, and the factory returns null instead of choosing a
    // format.
    EXPECT_EQ(Make(Edition::Multimeter, static_cast<HostFormat>(7)), nullptr);
}

TEST(EditionMetaClass, TheOneResetParameter) {
    for (HostFormat format : {HostFormat::RTAS, HostFormat::VST}) {
        auto meta = Make(Edition::Multimeter, format);
        // These are ASSERTs so that GetParameter(0) and the dereferences below never run when the
        // count is wrong or the pointer is null.
        ASSERT_EQ(meta->GetNumParameters(), 1);
        const ParameterDescriptor* reset = meta->GetParameter(0);
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(reset->mIndex, 0);
        EXPECT_EQ(reset->mId, FourCharCode("rest"));
        EXPECT_STREQ(reset->mName, "prmReset");
        EXPECT_EQ(reset->mKind, 1);
        EXPECT_EQ(reset->mFlags, 2u);
        EXPECT_EQ(reset->mLabel, "");
        EXPECT_EQ(reset->mMinimum, 0.0f);
        EXPECT_EQ(reset->mMaximum, 1.0f);
        EXPECT_EQ(reset->mDefault, 0.0f);
        EXPECT_EQ(reset->mStep, 1.0f);
        EXPECT_EQ(reset->mHostFlag, 1);
        EXPECT_EQ(reset->mReserved, 1);
        // Both value names are "/", so FormatParameterValue below gives "/" for 0 and for 1, with
        // the third argument -1 or 1.
        EXPECT_EQ(reset->mValueNameTexts, (std::vector<std::string>{"/", "/"}));
        EXPECT_EQ(meta->GetParameterIndex(FourCharCode("rest")), 0);
        EXPECT_EQ(meta->GetParameterUnit(0), "");
        EXPECT_EQ(meta->FormatParameterValue(0, 0.0f, -1), "/");
        EXPECT_EQ(meta->FormatParameterValue(0, 1.0f, 1), "/");
    }
}

struct DisplayNameCase {
    HostFormat format;
    int32_t index;
    const char* expected;
};

TEST(EditionMetaClass, ParameterDisplayNames) {
    // VST returns one plain name, while RTAS returns a newline-separated list of ever shorter
    // names. An index outside the single parameter, above or below, gives "INVALID ID" in VST and
    // "<n/a>" in RTAS.
    const DisplayNameCase cases[] = {
        {HostFormat::VST, 0, "Reset"},       {HostFormat::VST, 1, "INVALID ID"},
        {HostFormat::VST, -1, "INVALID ID"}, {HostFormat::RTAS, 0, "Reset\nRset\nRes"},
        {HostFormat::RTAS, 1, "<n/a>"},      {HostFormat::RTAS, -1, "<n/a>"},
    };
    for (const DisplayNameCase& c : cases) {
        auto meta = Make(Edition::LevelMeter, c.format);
        // The IO configuration does not change the answer: stereo and mono give the same text.
        EXPECT_EQ(meta->GetParameterDisplayName(IOConfig{2, 2}, c.index), c.expected) << c.index;
        EXPECT_EQ(meta->GetParameterDisplayName(IOConfig{1, 1}, c.index), c.expected) << c.index;
    }
}

TEST(EditionMetaClass, RtasInterfaceOfEveryEdition) {
    for (const EditionRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        auto meta = Make(row.edition, HostFormat::RTAS);
        auto* rtas = dynamic_cast<RTASPluginMetaClassInterface*>(meta.get());
        ASSERT_NE(rtas, nullptr);
        // Each format's meta class implements exactly one of the two host interfaces, so the
        // cross-cast must yield null.
        EXPECT_EQ(dynamic_cast<VSTPluginMetaClassInterface*>(meta.get()), nullptr);
        // Code turns the row's four-character ID into the integer the interface reports.
        EXPECT_EQ(rtas->GetPlugInID(), Code(row.rtasId));
        EXPECT_EQ(rtas->GetTypeArgument(), 0);
        EXPECT_EQ(rtas->GetNames(), row.names);
        EXPECT_EQ(rtas->GetMonoNames(), row.monoNames);
        EXPECT_EQ(rtas->GetStereoNames(), row.stereoNames);
        int32_t chunkId = 0;
        std::string chunkName;
        // GetChunkInfo fills both outputs and returns true, with the same chunk code and name for
        // every edition.
        EXPECT_TRUE(rtas->GetChunkInfo(chunkId, chunkName));
        EXPECT_EQ(chunkId, FourCharCode("hwkv"));
        EXPECT_EQ(chunkName, "Kavrel Chunk v1");
        // Every capability query except SupportsRTAS answers false, including ReservedQuery for
        // these arguments.
        EXPECT_FALSE(rtas->ReservedQuery(1, 2, 3, 4));
        EXPECT_FALSE(rtas->SupportsAudioSuite());
        EXPECT_FALSE(rtas->DeclaresAudioSuiteTypes());
        EXPECT_FALSE(rtas->UsesAudioSuiteOption());
        EXPECT_TRUE(rtas->SupportsRTAS());
        EXPECT_FALSE(rtas->OptionSlot10());
        EXPECT_FALSE(rtas->HasSideChainInput());
    }
}

TEST(EditionMetaClass, VstInterfaceAndDescriptionOfEveryEdition) {
    for (const EditionRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        auto meta = Make(row.edition, HostFormat::VST);
        auto* vst = dynamic_cast<VSTPluginMetaClassInterface*>(meta.get());
        ASSERT_NE(vst, nullptr);
        EXPECT_EQ(dynamic_cast<RTASPluginMetaClassInterface*>(meta.get()), nullptr);
        EXPECT_EQ(vst->GetPlugCategory(), 3);
        EXPECT_EQ(vst->GetUniqueID(), Code(row.vstId));
        const std::string description = meta->GetDescription();
        // Only the tail is compared: the description must end with the VST ID reversed, so "787c"
        // appears as 'c787'.
        const std::string ending = std::string(";VST ID = '") + row.vstIdReversed + "'";
        // This ASSERT guards the substr below. If the description were shorter, size minus ending
        // size would wrap to a huge position and substr would throw std::out_of_range.
        ASSERT_GE(description.size(), ending.size());
        EXPECT_EQ(description.substr(description.size() - ending.size()), ending);
    }
}

TEST(EditionMetaClass, DescriptionsInFullWithReadableClassNames) {
    auto vst = Make(Edition::Multimeter, HostFormat::VST);
    // Fields are "Key = value" joined by ";". IOConfigs lists each configuration as /in,out,
    // metaclass names the concrete class, and only the VST form ends with the VST ID.
    EXPECT_EQ(vst->GetDescription(),
              "Name = KVL Multimeter;Version = 1.0.1;IOConfigs = /2,2/1,1;SupportsSidechain = 0;"
              "NumberOfPrograms = 1;NumberOfParameters = 1;ParametersRepresentCompleteState = 0;"
              "metaclass = HVWVstKavrelMetaClass;VST ID = 'c787'");
    // Stereo Analyzer over RTAS shows the single-configuration case and a description without a
    // VST ID field.
    auto rtas = Make(Edition::StereoAnalyzer, HostFormat::RTAS);
    EXPECT_EQ(rtas->GetDescription(),
              "Name = KVL Stereo Analyzer;Version = 1.0.1;IOConfigs = /2,2;SupportsSidechain = 0;"
              "NumberOfPrograms = 1;NumberOfParameters = 1;ParametersRepresentCompleteState = 0;"
              "metaclass = HVWRtasKavrelMetaClass");
}

TEST(EditionMetaClass, VstFilterAdmitsOnlyTheResetParameter) {
    // The two descriptors differ in code, in the third argument and in the last argument; the
    // filter accepts reset and rejects other.
    ParameterDescriptor other(FourCharCode("gain"), 0, 4, "", 0, 1, 0, 1, 0, "g");
    ParameterDescriptor reset(FourCharCode("rest"), 0, 1, "", 0, 1, 0, 1, 0, "r");
    EXPECT_FALSE(AcceptResetParameterOnly(other));
    EXPECT_TRUE(AcceptResetParameterOnly(reset));

    auto vst = Make(Edition::Multimeter, HostFormat::VST);
    vst->AddParameter(other);
    // The VST meta class drops the gain parameter, so its count stays 1, while the RTAS one keeps
    // it, giving 2.
    EXPECT_EQ(vst->GetNumParameters(), 1);
    auto rtas = Make(Edition::Multimeter, HostFormat::RTAS);
    rtas->AddParameter(other);
    EXPECT_EQ(rtas->GetNumParameters(), 2);
}

namespace {
// Written only by FakeCoreFactory, so that CreateCoreGoesThroughTheCoreFactory can check which
// arguments CreateCore forwarded.
PluginPlatform* gSeenPlatform = nullptr;
IOConfig gSeenConfig{};
PluginCore* FakeCoreFactory(PluginPlatform* platform, const IOConfig& config) {
    gSeenPlatform = platform;
    gSeenConfig = config;
    // A sentinel address that is only compared, never dereferenced.
    return reinterpret_cast<PluginCore*>(0x1234);
}
}  // namespace

TEST(EditionMetaClass, CreateCoreGoesThroughTheCoreFactory) {
    // A meta class made without a core factory returns nullptr from CreateCore.
    EXPECT_EQ(Make(Edition::Multimeter, HostFormat::VST)->CreateCore(nullptr, IOConfig{2, 2}), nullptr);
    auto meta = Make(Edition::ClipStatistics, HostFormat::RTAS, &FakeCoreFactory);
    // Fake platform pointer, used only for identity comparison.
    auto* platform = reinterpret_cast<PluginPlatform*>(0x42);
    EXPECT_EQ(meta->CreateCore(platform, IOConfig{1, 1}), reinterpret_cast<PluginCore*>(0x1234));
    EXPECT_EQ(gSeenPlatform, platform);
    // The configuration reaches the factory unchanged, {1, 1} here.
    EXPECT_EQ(gSeenConfig, (IOConfig{1, 1}));
}

// Each edition maps to a fixed skin picture ID and header strip Y; the strip X is 0 for every
// edition, and info.name labels any failure.
TEST(EditionInfo, SkinPicturesAndHeaderStrips) {
    struct Row {
        Edition edition;
        int32_t skin;
        int32_t headerY;
    };
    const Row rows[] = {{Edition::Multimeter, 5420, 501},     {Edition::SpectrumAnalyzer, 1000, 602},
                        {Edition::LevelMeter, 5300, 605},     {Edition::StereoAnalyzer, 5200, 497},
                        {Edition::HorzLevelMeter, 5800, 170}, {Edition::ClipStatistics, 5400, 368}};
    for (const Row& row : rows) {
        const EditionInfo& info = GetEditionInfo(row.edition);
        EXPECT_EQ(info.edition, row.edition);
        EXPECT_EQ(info.skinPictureId, row.skin) << info.name;
        EXPECT_EQ(info.headerStripX, 0) << info.name;
        EXPECT_EQ(info.headerStripY, row.headerY) << info.name;
    }
}

TEST(EditionMetaClass, FactoryProgramBodyIsAnEmptySettingsArchive) {
    for (const EditionRow& row : Rows()) {
        auto meta = Make(row.edition, HostFormat::VST);
        const std::string text = meta->GetFactoryProgramsText();
        // The body runs from the opening obj_archive tag up to, but not including, </program>, so
        // it holds the whole archive element and nothing after it.
        const size_t begin = text.find("<obj_archive");
        const size_t end = text.find("</program>");
        ASSERT_NE(begin, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        const std::string body = text.substr(begin, end - begin);
        Serialization::XMLArchive archive(body.data(), body.size(), nullptr);
        EXPECT_NO_THROW(archive.BeginRead()) << row.name;
        EXPECT_EQ(archive.GetArchiveType(), "HVW Plugin Settings (Halvane Audio Works)") << row.name;
        // The absence of a KVLAlarmManager attribute shows that the archive carries no settings.
        EXPECT_FALSE(archive.HasAttribute("KVLAlarmManager")) << row.name;
    }
}
