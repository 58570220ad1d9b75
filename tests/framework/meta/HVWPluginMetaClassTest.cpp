/*
 * Exercises the plugin metaclass through test subclasses. Parameters added one by one get
 * consecutive indexes, while a filter or a repeated id keeps a descriptor out. Each value-name
 * text is split into alternatives that are stored by their length. Formatting turns a parameter
 * value into text under an optional length limit, using a value name, a rounded number or a unit
 * taken from the label or the kind, with '.' as decimal point even under a comma locale. Further
 * tests cover the default answers, the description string, and parsing factory program names out
 * of a settings text. They also cover the reference-counted shared instance, which AcquireInstance
 * builds through an installed factory and the last ReleaseInstance deletes.
 */
#include <gtest/gtest.h>

#include "support/CommaLocale.h"

#include <atomic>
#include <thread>
#include <vector>

#include "framework/core/AppFrameException.h"
#include "framework/core/FourCharCode.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "support/FakeMetaClass.h"

namespace {

// An edition with one parameter of each kind that the tests format.
class FormattingMeta : public FakeMetaClass {
public:
    // The tests below refer to these parameters by the index each one gets from its place in this
    // order.
    FormattingMeta() {
        ParameterDescriptor reset(FourCharCode("rest"), 2, 1, "", 0.0f, 1.0f, 0.0f, 1.0f, 1, "prmReset");
        // The constructor leaves the value-name texts empty, so they are filled in here, before
        // AddParameter builds mValueNames from them.
        reset.mValueNameTexts = {"/", "/"};
        AddParameter(reset);                                                                                       // 0
        // This switch gets no texts here, yet after AddParameter it carries "Off;0" and "On;1", as
        // a later test checks.
        AddParameter(ParameterDescriptor(FourCharCode("swch"), 0, 0, "", 0.0f, 1.0f, 0.0f, 1.0f, 0, "sw"));        // 1
        AddParameter(ParameterDescriptor(FourCharCode("freq"), 0, 6, "", 20.0f, 20000.0f, 440.0f, 1.0f, 0, "f"));  // 2
        AddParameter(ParameterDescriptor(FourCharCode("gain"), 0, 4, "", -60.0f, 12.0f, 0.0f, 0.1f, 0, "g"));      // 3
        AddParameter(ParameterDescriptor(FourCharCode("octs"), 0, 8, "", 0.0f, 4.0f, 1.0f, 0.01f, 0, "o"));        // 4
        // It has the same kind as gain, but its "ms" label makes it the parameter whose unit comes
        // from the label.
        AddParameter(ParameterDescriptor(FourCharCode("lbld"), 0, 4, "ms", 0.0f, 4.0f, 1.0f, 0.01f, 0, "l"));      // 5
    }
};

// A one-character string holding NUL, used to spell expected results that are padded with NULs up
// to maxLength.
const std::string kNul(1, '\0');

}  // namespace

// A fresh descriptor has index -1 until a metaclass adds it, and mId holds the integer value of
// the FourCharCode it was given.
TEST(ParameterDescriptor, ConstructionSetsIndexAndReserved) {
    ParameterDescriptor d(FourCharCode("rest"), 2, 1, "lbl", -1.0f, 1.0f, 0.5f, 0.25f, 7, "prmReset");
    EXPECT_EQ(d.mIndex, -1);
    EXPECT_EQ(d.mReserved, 1);
    EXPECT_EQ(d.mLabel, "lbl");
    EXPECT_TRUE(d.mValueNameTexts.empty());
    EXPECT_TRUE(d.mValueNames.empty());
    EXPECT_EQ(d.mHostFlag, 7);
    EXPECT_EQ(d.mId, 0x72657374);
    EXPECT_STREQ(d.mName, "prmReset");
}

// Each ';'-separated alternative of a value name is stored at the slot equal to its length, and
// unused slots hold "".
TEST(HVWPluginMetaClass, AddParameterIndexesBuildsValueNamesAndDropsDuplicates) {
    FormattingMeta meta;
    ASSERT_EQ(meta.GetNumParameters(), 6);
    EXPECT_EQ(meta.GetParameter(3)->mIndex, 3);
    // "/" at position 1 of two positions; "Off;0" gives four positions.
    EXPECT_EQ(meta.GetParameter(0)->mValueNames[0], (std::vector<std::string>{"", "/"}));
    EXPECT_EQ(meta.GetParameter(1)->mValueNames[0], (std::vector<std::string>{"", "0", "", "Off"}));
    EXPECT_EQ(meta.GetParameter(1)->mValueNameTexts, (std::vector<std::string>{"Off;0", "On;1"}));

    // This has the same id as parameter 0 but a different kind. The count stays at 6 and parameter
    // 0 keeps its original kind of 1, so the first descriptor wins.
    ParameterDescriptor again(FourCharCode("rest"), 0, 2, "", 5.0f, 9.0f, 5.0f, 1.0f, 0, "other");
    meta.AddParameter(again);
    EXPECT_EQ(meta.GetNumParameters(), 6);
    EXPECT_EQ(meta.GetParameter(0)->mKind, 1);
}

// Trace: "Aa" and "Bb" both have length 2, so "Bb" overwrites "Aa" at slot 2, and "Long" fills
// slot 4 of a five-slot vector.
TEST(HVWPluginMetaClass, SameLengthAlternativesKeepTheLaterOne) {
    FakeMetaClass meta;
    ParameterDescriptor d(FourCharCode("abcd"), 0, 3, "", 0.0f, 0.0f, 0.0f, 1.0f, 0, "x");
    d.mValueNameTexts = {"Aa;Bb;Long"};
    meta.AddParameter(d);
    EXPECT_EQ(meta.GetParameter(0)->mValueNames[0], (std::vector<std::string>{"", "", "Bb", "", "Long"}));
}

TEST(HVWPluginMetaClass, FilterRejectsBeforeAnythingIsAdded) {
    // The filter accepts only the id "rest", so "gain" is refused before it takes an index and
    // "rest" becomes index 0.
    FakeMetaClass meta([](const ParameterDescriptor& d) { return d.mId == FourCharCode("rest"); });
    meta.AddParameter(ParameterDescriptor(FourCharCode("gain"), 0, 4, "", 0, 1, 0, 1, 0, "g"));
    meta.AddParameter(ParameterDescriptor(FourCharCode("rest"), 0, 1, "", 0, 1, 0, 1, 0, "r"));
    ASSERT_EQ(meta.GetNumParameters(), 1);
    EXPECT_EQ(meta.GetParameter(0)->mId, FourCharCode("rest"));
    EXPECT_EQ(meta.GetParameter(0)->mIndex, 0);
}

// Out-of-range indexes and unknown ids give nullptr or -1 rather than failing, and an empty
// metaclass answers the same way.
TEST(HVWPluginMetaClass, LookupsAnswerNoneForAbsentEntries) {
    FormattingMeta meta;
    EXPECT_EQ(meta.GetParameter(-1), nullptr);
    EXPECT_EQ(meta.GetParameter(meta.GetNumParameters()), nullptr);
    EXPECT_EQ(meta.GetParameterIndex(FourCharCode("zzzz")), -1);
    EXPECT_EQ(meta.GetParameterById(FourCharCode("zzzz")), nullptr);
    EXPECT_EQ(meta.GetParameterIndex(FourCharCode("gain")), 3);
    EXPECT_EQ(meta.GetParameterById(FourCharCode("freq")), meta.GetParameter(2));

    FakeMetaClass empty;
    EXPECT_EQ(empty.GetParameter(0), nullptr);
    EXPECT_EQ(empty.GetParameterIndex(FourCharCode("rest")), -1);
}

// A non-empty label wins over the kind: parameter 5 has gain's kind 4, which would give "dB", yet
// it reports "ms". Kinds 6, 4 and 8 give "Hz", "dB" and "oct", while the named-value parameter and
// an unknown index give "".
TEST(HVWPluginMetaClass, UnitsComeFromTheLabelOrTheKind) {
    FormattingMeta meta;
    EXPECT_EQ(meta.GetParameterUnit(0), "");
    EXPECT_EQ(meta.GetParameterUnit(2), "Hz");
    EXPECT_EQ(meta.GetParameterUnit(3), "dB");
    EXPECT_EQ(meta.GetParameterUnit(4), "oct");
    EXPECT_EQ(meta.GetParameterUnit(5), "ms");
    EXPECT_EQ(meta.GetParameterUnit(99), "");
}

// In these cases a maxLength of -1 means no limit, and 0 gives an empty string.
struct FormatCase {
    int32_t index;
    float value;
    int32_t maxLength;
    std::string expected;
};

// Named values use the value truncated toward zero as their index, are cut to maxLength, and are
// then padded with NULs up to it, so "On" at 3 becomes "On" plus one NUL. Frequencies from 1000 up
// round to whole thousands with a half going up, so 1499 gives "1k" and 1500 gives "2k". Gains
// show one decimal and octaves two. A number too long for the limit becomes "*": "-3.3" needs 4
// characters and is replaced at 3, while "2.0" fits exactly.
TEST(HVWPluginMetaClass, FormatParameterValue) {
    FormattingMeta meta;
    const FormatCase cases[] = {
        {0, 0.0f, -1, "/"},      {0, 1.0f, 1, "/"},         {0, 1.0f, 8, "/" + std::string(7, '\0')},
        {0, 0.0f, 0, ""},        {1, 0.0f, -1, "Off"},      {1, 1.0f, -1, "On"},
        {1, 0.0f, 2, "Of"},      {1, 1.0f, 2, "On"},        {1, 0.0f, 1, "O"},
        {1, 1.0f, 1, "O"},       {1, 1.0f, 3, "On" + kNul}, {1, 0.9f, -1, "Off"},  // truncated toward zero
        {2, 440.0f, -1, "440"},  {2, 1000.0f, -1, "1k"},    {2, 1499.0f, -1, "1k"},
        {2, 1500.0f, -1, "2k"},  {2, 12345.0f, -1, "12k"},  {3, -3.26f, -1, "-3.3"},
        {3, -3.26f, 3, "*"},     {3, -3.26f, 0, ""},        {3, 2.0f, 3, "2.0"},
        {4, 1.005f, -1, "1.00"},  // the float lies just below 1.005
        {4, 0.5f, -1, "0.50"},   {99, 1.0f, -1, ""},
    };
    // The streamed fields name the failing row, which the shared expectation alone would not show.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(meta.FormatParameterValue(c.index, c.value, c.maxLength), c.expected)
            << "index " << c.index << " value " << c.value << " max " << c.maxLength;
    }
}

// A value that is not a valid name index falls back to the one-decimal number. This includes NaN,
// shown as "nan", and huge values, which become "*" under a tight limit.
TEST(HVWPluginMetaClass, ValueOutsideTheNamedValuesIsShownAsANumber) {
    // Looked up without a range check, these values would index past the names.
    FormattingMeta meta;
    const FormatCase cases[] = {
        {0, 2.0f, -1, "2.0"}, {0, -1.5f, -1, "-1.5"},
        {0, 1e30f, 3, "*"},   {0, std::numeric_limits<float>::quiet_NaN(), -1, "nan"},
        {1, 7.0f, -1, "7.0"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(meta.FormatParameterValue(c.index, c.value, c.maxLength), c.expected) << c.value;
    }
}

// The unit follows after a space when everything fits. "2k Hz" is 5 characters, so a limit of 4
// drops the space and a limit of 3 drops the unit. A parameter with no unit gets no trailing
// space.
TEST(HVWPluginMetaClass, FormatParameterValueWithUnit) {
    FormattingMeta meta;
    EXPECT_EQ(meta.FormatParameterValueWithUnit(2, 1500.0f, -1), "2k Hz");
    EXPECT_EQ(meta.FormatParameterValueWithUnit(2, 1500.0f, 5), "2k Hz");
    EXPECT_EQ(meta.FormatParameterValueWithUnit(2, 1500.0f, 4), "2kHz");
    EXPECT_EQ(meta.FormatParameterValueWithUnit(2, 1500.0f, 3), "2k");
    EXPECT_EQ(meta.FormatParameterValueWithUnit(0, 1.0f, -1), "/");
    EXPECT_EQ(meta.FormatParameterValueWithUnit(5, 1.0f, -1), "1.0 ms");
}

// Formatting must not take the decimal comma from either global locale, so "-3.3" keeps its point.
TEST(HVWPluginMetaClass, NumbersIgnoreTheCLocale) {
    FormattingMeta meta;
    // A decimal comma in both the C and the C++ global locale (the C one
    // only where a German locale is installed).
    CommaLocaleScope scope;
    EXPECT_EQ(meta.FormatParameterValue(3, -3.26f, -1), "-3.3");
}

// GetHostMeters answers false by default and empties a vector passed in, so three entries become
// none. A null pointer and the IOConfig overload also answer false.
TEST(HVWPluginMetaClass, DefaultsAndHostMeters) {
    FakeMetaClass meta;
    EXPECT_EQ(meta.GetManufacturer(), "Halvane Audio Works");
    EXPECT_FALSE(meta.SupportsSideChain());
    EXPECT_FALSE(meta.ParametersRepresentCompleteState());
    std::vector<HostMeterRecord> meters(3);
    EXPECT_FALSE(meta.GetHostMeters(&meters));
    EXPECT_TRUE(meters.empty());
    EXPECT_FALSE(meta.GetHostMeters(nullptr));
    EXPECT_FALSE(meta.GetHostMeters(IOConfig{2, 2}, &meters));
}

// The description is a run of "key = value;" pairs. IOConfigs writes each input,output pair after
// a '/', and the class name is the readable type name, including the anonymous namespace.
TEST(HVWPluginMetaClass, DescriptionListsEverythingWithAReadableClassName) {
    FormattingMeta meta;
    meta.mName = "KVL Multimeter";
    EXPECT_EQ(meta.GetDescription(),
              "Name = KVL Multimeter;Version = 9.9;IOConfigs = /2,2/1,1;SupportsSidechain = 0;"
              "NumberOfPrograms = 1;NumberOfParameters = 6;ParametersRepresentCompleteState = 0;"
              "metaclass = (anonymous namespace)::FormattingMeta");
}

// Everything before the header that names manufacturer and product is ignored. Names come out in
// text order rather than by their number attribute, and a <program> opened inside another block is
// skipped. The output vector is replaced, not appended to.
TEST(HVWPluginMetaClass, FactoryProgramNamesInTextOrder) {
    FakeMetaClass meta;
    meta.mName = "KVL Level Meter";
    meta.mProgramsText =
        "junk before\n"
        "<!-- Halvane Audio Works KVL Level Meter Program Settings -->\n"
        "<plugin_programs>\n"
        "<program number=\"1\" name=\"Second\">\n"
        "<program name=\"inside a block, skipped\">\n"
        "</program>\n"
        "<program number=\"0\" name=\"First\">\n"
        "</program>\n"
        "</plugin_programs>\n";
    std::vector<std::string> names = {"stale"};
    meta.ParseFactoryPrograms(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Second", "First"}));
}

// Without a header for exactly this product the result is empty. This holds for an empty text, for
// programs with no header at all, and for a header of a product whose name merely starts the same
// way.
TEST(HVWPluginMetaClass, FactoryProgramsWithoutOwnHeaderGiveNoNames) {
    FakeMetaClass meta;
    meta.mName = "KVL Level Meter";
    const std::vector<std::string> texts = {
        "",
        "<program number=\"0\" name=\"A\">\n</program>\n",
        // The horizontal meter's header must not pass for the vertical one's.
        "<!-- Halvane Audio Works KVL Level Meter(H) Program Settings -->\n<program name=\"A\">\n</program>\n",
    };
    for (const std::string& text : texts) {
        meta.mProgramsText = text;
        std::vector<std::string> names = {"stale"};
        meta.ParseFactoryPrograms(names);
        EXPECT_TRUE(names.empty()) << text;
    }
}

// SetUp installs a factory that makes metaclasses named "Single". TearDown drops every reference
// and removes the factory, so no instance or factory carries over into the next test.
class MetaClassSingleton : public ::testing::Test {
protected:
    void SetUp() override { InstallFakeMetaClassFactory("Single"); }
    void TearDown() override {
        ReleaseAllMetaClassReferences();
        HVWPluginMetaClass::SetFactory(nullptr);
    }
};

// Two acquires share one instance. sLiveCount, which counts live FakeMetaClass objects, shows the
// instance surviving the first release and gone after the second. A third release leaves the
// reference count at 0 instead of going negative.
TEST_F(MetaClassSingleton, LastReleaseDeletesAndExtraReleasesDoNothing) {
    EXPECT_EQ(HVWPluginMetaClass::GetInstance(), nullptr);
    HVWPluginMetaClass::AcquireInstance();
    HVWPluginMetaClass* first = HVWPluginMetaClass::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Single");
    HVWPluginMetaClass::AcquireInstance();
    EXPECT_EQ(HVWPluginMetaClass::GetInstance(), first);
    HVWPluginMetaClass::ReleaseInstance();
    EXPECT_EQ(FakeMetaClass::sLiveCount, 1);
    HVWPluginMetaClass::ReleaseInstance();
    EXPECT_EQ(FakeMetaClass::sLiveCount, 0);
    EXPECT_EQ(HVWPluginMetaClass::GetInstance(), nullptr);
    HVWPluginMetaClass::ReleaseInstance();
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);

    MetaClassHolder holder;  // a later acquire makes a new one
    EXPECT_EQ(FakeMetaClass::sLiveCount, 1);
    EXPECT_EQ(holder->GetName(), "Single");
}

// Without a factory, AcquireInstance throws AppFrame::ResAlloc, and the failed call must leave no
// reference counted.
TEST_F(MetaClassSingleton, AcquireWithoutFactoryThrowsAndCountsNothing) {
    HVWPluginMetaClass::SetFactory(nullptr);
    EXPECT_THROW(HVWPluginMetaClass::AcquireInstance(), AppFrame::ResAlloc);
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
}

// Four threads each acquire and release 2000 times. While a thread holds a reference the instance
// must exist, and an sLiveCount above 1 would mean a second instance was built before the first
// was deleted.
TEST_F(MetaClassSingleton, ConcurrentAcquireAndReleaseMakeOneInstanceAtATime) {
    // Hosts may open and close instances on several threads at once.
    std::atomic<bool> sawTwo{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                HVWPluginMetaClass::AcquireInstance();
                if (HVWPluginMetaClass::GetInstance() == nullptr) {
                    sawTwo = true;
                }
                if (FakeMetaClass::sLiveCount.load() > 1) {
                    sawTwo = true;
                }
                HVWPluginMetaClass::ReleaseInstance();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(sawTwo);
    // After the joins, every acquire has been matched by a release, so no reference and no
    // instance may remain.
    EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
    EXPECT_EQ(FakeMetaClass::sLiveCount.load(), 0);
}
