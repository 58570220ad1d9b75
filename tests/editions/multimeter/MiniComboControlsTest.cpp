// The multimeter panel's value fields: the control table (meter type wrap,
// clip threshold and sample length steps within the configuration's ranges,
// the threshold logic toggle) and typed values.

#include <gtest/gtest.h>

#include <string>

#include "MultimeterHarness.h"
#include "editions/multimeter/MultimeterLayout.h"

namespace {

using MultimeterTest::Harness;
namespace L = MultimeterLayout;

// Field 0 is checked against whatever name the default meter type has, while fields 1 to 3 show
// fixed defaults: a 0.00 dB threshold, a 1-sample length and the "at or over" logic.
TEST(MiniComboControls, FieldsShowTheConfigurations) {
    Harness h;
    ASSERT_TRUE(h.Open());
    EXPECT_EQ(h.FieldText(0), KVLLevelMeterConfig::GetMeterTypeName(h.LevelConfig().GetMeterType()));
    EXPECT_EQ(h.FieldText(1), "0.00 dB");
    EXPECT_EQ(h.FieldText(2), "1 sam");
    EXPECT_EQ(h.FieldText(3), "at or over");
}

TEST(MiniComboControls, MeterTypeArrowsWrapAround) {
    Harness h;
    ASSERT_TRUE(h.Open());
    // Starting at type 5 puts the value at the top of the range. One up press then wraps to 0, and
    // one down press wraps back to 5.
    h.LevelConfig().SetMeterType(5, true);
    h.Control(L::kMeterTypeUp);
    EXPECT_EQ(h.LevelConfig().GetMeterType(), 0);
    EXPECT_EQ(h.FieldText(0), KVLLevelMeterConfig::GetMeterTypeName(0));
    h.Control(L::kMeterTypeDown);
    EXPECT_EQ(h.LevelConfig().GetMeterType(), 5);
    EXPECT_EQ(h.FieldText(0), KVLLevelMeterConfig::GetMeterTypeName(5));
    // Three down presses from 5 step through 4 and 3 to 2, whose name is "K-20/RMS".
    h.Control(L::kMeterTypeDown, 3);
    EXPECT_EQ(h.LevelConfig().GetMeterType(), 2);
    EXPECT_EQ(h.FieldText(0), "K-20/RMS");
}

TEST(MiniComboControls, ClipArrowsStepWithinTheConfigurationsRanges) {
    Harness h;
    ASSERT_TRUE(h.Open());
    // The rows run in order on one harness, so each row starts from the previous row's value.
    // Tracing them: 0.00 + 0.10 = 0.10, and three down presses give -0.20. Two hundred up presses
    // stop at 12.00 and eight hundred down presses stop at -60.00. For the length, 1 + 2 = 3, five
    // down presses stop at 1, and 120 up presses stop at 99. Both logic arrows toggle, so up, down
    // and down again alternate the text.
    const struct {
        int32_t id;
        int presses;
        int32_t field;
        const char* text;
    } cases[] = {
        {L::kClipThresholdUp, 1, 1, "0.10 dB"},    {L::kClipThresholdDown, 3, 1, "-0.20 dB"},
        {L::kClipThresholdUp, 200, 1, "12.00 dB"}, {L::kClipThresholdDown, 800, 1, "-60.00 dB"},
        {L::kClipSampleLenUp, 2, 2, "3 sam"},      {L::kClipSampleLenDown, 5, 2, "1 sam"},
        {L::kClipSampleLenUp, 120, 2, "99 sam"},   {L::kClipLogicUp, 1, 3, "over"},
        {L::kClipLogicDown, 1, 3, "at or over"},   {L::kClipLogicDown, 1, 3, "over"},
    };
    for (const auto& c : cases) {
        h.Control(c.id, c.presses);
        // The message names the control id and the press count, so a failing row can be found in
        // the table.
        EXPECT_EQ(h.FieldText(c.field), c.text) << "control " << c.id << " x" << c.presses;
    }
    // A logic value other than 0 (only a direct call stores one) toggles to 0.
    h.ClipConfig().SetClipDefThresholdLogic(7, true);
    // The value 0 is the one shown as "over", so the toggle from 7 lands there.
    h.Control(L::kClipLogicUp);
    EXPECT_EQ(h.ClipConfig().GetClipDefThresholdLogic(), 0);
    EXPECT_EQ(h.FieldText(3), "over");
    // Unknown ids do nothing.
    h.Control(42);
    h.Control(-1);
}

TEST(MiniComboControls, TypedValuesAreReadClampedAndShown) {
    Harness h;
    ASSERT_TRUE(h.Open());
    const struct {
        int32_t field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {1, "-1,5", "-1.50 dB"}, {1, "7.25", "7.25 dB"}, {1, "99", "12.00 dB"}, {1, "abc", "0.00 dB"},
        {2, "7.9", "7 sam"},     {2, "1e30", "99 sam"},  {2, "-1e30", "1 sam"}, {2, "nan", "1 sam"},
        {2, "inf", "1 sam"},     {2, "42", "42 sam"},
    };
    for (const auto& c : cases) {
        h.Type(c.field, c.typed);
        EXPECT_EQ(h.FieldText(c.field), c.shown) << c.typed;
    }
    // The last threshold typed was "abc" and the last length typed was 42, so the stored values
    // follow each field's final row.
    EXPECT_FLOAT_EQ(h.ClipConfig().GetClipDefThresholdDb(), 0.0f);
    EXPECT_EQ(h.ClipConfig().GetClipDefSampleLen(), 42);
}

}  // namespace
