// The multimeter's editor in both channel configurations: its size, the
// strips, the panel's children at their places (present, hidden or absent),
// the one-channel bottom line, picture 5420 and snapshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MultimeterHarness.h"
#include "editions/common/EditionPicture.h"
#include "editions/multimeter/MultimeterLayout.h"
#include "editions/multimeter/MultimeterPicture.h"
#include "framework/controls/PixMapButton.h"
#include "framework/gui/HeadlessUIRoot.h"
#include "meters/balance/KavrelBalanceMeterFrame.h"
#include "meters/level/KVLMeterContainerFrame.h"
#include "meters/phase/KVLPhaseCorrelationMeterFrame.h"
#include "meters/phase/KavrelPhaseFrame.h"
#include "platform/png/PngWriter.h"
#include "product/ValueNames.h"
#include "product/alarms/KVLAlarmSeverityButton.h"
#include "product/alarms/KVLAlarmTHDispFrame.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"
#include "product/alarms/KVLMasterAlarmFrame.h"
#include "product/editor/KCGImportButton.h"
#include "product/editor/KVLFillFrame.h"
#include "product/editor/KVLGlobalFrame.h"
#include "product/editor/KVLHeaderFrame.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

namespace {

using MultimeterTest::Harness;
namespace L = MultimeterLayout;

Point Position(Frame* frame) { return frame->GetPosition(); }

template <class T>
int Count(Harness& h) {
    return static_cast<int>(h.Frames<T>().size());
}

// The panel's value display of the named alarm, or null.
KVLAlarmedValueDispFrame* ValueDisplay(Harness& h, Frame* panel, const char* name) {
    for (KVLAlarmedValueDispFrame* d : h.Frames<KVLAlarmedValueDispFrame>()) {
        if (d->GetParent() == panel && d->GetAlarmName() == name) return d;
    }
    return nullptr;
}

// The panel's threshold display or severity button (T) over the named alarm, or null.
template <class T>
T* FrameOver(Harness& h, Frame* panel, const char* name) {
    for (T* f : h.Frames<T>()) {
        const std::vector<std::string>& names = f->GetNames();
        if (f->GetParent() == panel && std::find(names.begin(), names.end(), name) != names.end()) return f;
    }
    return nullptr;
}

struct Configuration {
    IOConfig io;
    const char* name;
    int editorHeight;
    int panelHeight;
};

class MultimeterLayout : public ::testing::TestWithParam<Configuration> {};

TEST_P(MultimeterLayout, EditorStripsAndSizes) {
    const Configuration& c = GetParam();
    const bool mono = c.io.inputs == 1;
    EXPECT_EQ(MultimeterEdition::EditionMainFrameSize(mono).width, 419);
    EXPECT_EQ(MultimeterEdition::EditionMainFrameSize(mono).height, c.editorHeight);
    EXPECT_EQ(MultimeterEdition::MultimeterPanelSize(mono).height, c.panelHeight);

    Harness h(c.io);
    // The core answers the edition's size through the installed editor.
    EditorSize size;
    h.core->GetEditorSize(size);
    EXPECT_EQ(size.width, 419);
    EXPECT_EQ(size.height, c.editorHeight);
    ASSERT_TRUE(h.Open());
    const int masterY = 24 + c.panelHeight;
    ASSERT_EQ(Count<KVLHeaderFrame>(h), 1);
    EXPECT_EQ(Position(h.Frames<KVLHeaderFrame>()[0]).y, 0);
    ASSERT_NE(h.Panel(), nullptr);
    EXPECT_EQ(Position(h.Panel()).y, 24);
    EXPECT_EQ(h.Panel()->GetSize().x, 419);
    EXPECT_EQ(h.Panel()->GetSize().y, c.panelHeight);
    ASSERT_EQ(Count<KVLMasterAlarmFrame>(h), 1);
    EXPECT_EQ(Position(h.Frames<KVLMasterAlarmFrame>()[0]).y, masterY);
    ASSERT_EQ(Count<KVLGlobalFrame>(h), 1);
    EXPECT_EQ(Position(h.Frames<KVLGlobalFrame>()[0]).y, masterY + 41);
    EXPECT_TRUE(h.errors.mErrors.empty());
}

TEST_P(MultimeterLayout, PanelChildrenAtTheirPlaces) {
    const Configuration& c = GetParam();
    const bool stereo = c.io.inputs == 2;
    Harness h(c.io);
    ASSERT_TRUE(h.Open());
    KVLMiniComboFrame* panel = h.Panel();

    ASSERT_EQ(Count<KVLMeterContainerFrame>(h), 1);
    EXPECT_EQ(Position(h.Frames<KVLMeterContainerFrame>()[0]), (Point{289, 25}));
    EXPECT_EQ(h.Frames<KVLMeterContainerFrame>()[0]->GetSize(), (Point{120, 324}));
    ASSERT_NE(panel->GetSpecPlot(), nullptr);
    EXPECT_EQ(Position(panel->GetSpecPlot()), (Point{10, 90}));
    EXPECT_EQ(panel->GetSpecPlot()->GetSize(), (Point{269, 120}));
    EXPECT_TRUE(panel->GetSpecPlot()->IsSmallLayout());

    // Stereo analyser section.
    EXPECT_EQ(Count<KavrelPhaseFrame>(h), stereo ? 1 : 0);
    EXPECT_EQ(Count<KVLPhaseCorrelationMeterFrame>(h), stereo ? 1 : 0);
    EXPECT_EQ(Count<KavrelBalanceMeterFrame>(h), stereo ? 1 : 0);
    if (stereo) {
        EXPECT_EQ(Position(panel->GetPhaseFrame()), (Point{289, 360}));
        EXPECT_EQ(Position(h.Frames<KVLPhaseCorrelationMeterFrame>()[0]), (Point{94, 444}));
        EXPECT_EQ(Position(h.Frames<KavrelBalanceMeterFrame>()[0]), (Point{58, 390}));
    }
    // The fill over the meters' channel gap only with one channel.
    const auto fills = h.Frames<KVLFillFrame>();
    ASSERT_EQ(fills.size(), stereo ? 0u : 1u);
    if (!stereo) {
        EXPECT_EQ(Position(fills[0]), (Point{287, 27}));
        EXPECT_EQ(fills[0]->GetSize(), (Point{2, 9}));
    }

    // Import buttons under their control ids; no phase import with one channel.
    for (const L::ImportButton& b : L::kImports) {
        GenericControl* control = panel->GetControl(b.id);
        if (b.stereoOnly && !stereo) {
            EXPECT_EQ(control, nullptr);
            continue;
        }
        auto* button = dynamic_cast<KCGImportButton*>(control);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(Position(button), (Point{b.x, b.y}));
    }
    // Value fields: the arrows under their ids, the text inside the frame.
    for (int32_t f = 0; f < L::kFieldCount; ++f) {
        const L::ValueField& field = L::kFields[f];
        ASSERT_NE(panel->GetControl(field.upId), nullptr);
        ASSERT_NE(panel->GetControl(field.downId), nullptr);
        EXPECT_EQ(panel->GetValueField(f)->GetParent()->GetPosition(), (Point{field.x, field.y}));
    }
    EXPECT_EQ(panel->GetControlCount(), stereo ? 12u : 11u);

    // Switches: spectrum hold always, phase scope with two channels.
    std::vector<Point> switches;
    for (BooleanButton* b : h.Frames<BooleanButton>()) {
        if (b->GetParent() == panel) switches.push_back(Position(b));
    }
    EXPECT_NE(std::find(switches.begin(), switches.end(), Point{247, 75}), switches.end());
    EXPECT_EQ(std::find(switches.begin(), switches.end(), Point{275, 471}) != switches.end(), stereo);

    // Alarm rows: values, threshold and severity of every row at their places.
    // Two-channel rows: left values at 111 (125 with one channel), right values
    // at 150 shown only in stereo, thresholds at 215, severities at 197 on y'.
    // One-value rows (stereo only): value 83, threshold 167, severity 134.
    struct Row {
        const char* left;
        const char* right;  // null in a one-value row
        const char* group;
        int y, severityY;
    };
    namespace N = ValueNames;
    const Row channelRows[] = {
        {N::kLevFullScaleSamL, N::kLevFullScaleSamR, N::kLevFullScaleSamGroup, 47, 47},
        {N::kLevHeadroomL, N::kLevHeadroomR, N::kLevHeadroomGroup, 32, 32},
        {N::kClipIncidentsLeft, N::kClipIncidentsRight, N::kClipIncidentsGroup, 273, 274},
        {N::kClipsLeft, N::kClipsRight, N::kClipsGroup, 303, 304},
        {N::kMaxClipRunLeft, N::kMaxClipRunRight, N::kMaxClipRunGroup, 288, 289},
        {N::kHiddenClipsLeft, N::kHiddenClipsRight, N::kHiddenClipsGroup, 332, 333},
    };
    const Row stereoRows[] = {
        {N::kCorrelationAvg, nullptr, nullptr, 463, 463},
        {N::kBalanceLevel, nullptr, nullptr, 410, 410},
    };
    for (const Row& row : channelRows) {
        SCOPED_TRACE(row.left);
        Frame* left = ValueDisplay(h, panel, row.left);
        Frame* right = ValueDisplay(h, panel, row.right);
        Frame* threshold = FrameOver<KVLAlarmTHDispFrame>(h, panel, row.left);
        KVLAlarmSeverityButton* severity = FrameOver<KVLAlarmSeverityButton>(h, panel, row.left);
        ASSERT_TRUE(left != nullptr && right != nullptr && threshold != nullptr && severity != nullptr);
        EXPECT_EQ(Position(left), (Point{stereo ? 111 : 125, row.y}));
        EXPECT_EQ(Position(right), (Point{150, row.y}));
        EXPECT_EQ(right->IsVisibleFlagSet(), stereo);
        EXPECT_EQ(right->IsEnabled(), stereo);
        EXPECT_EQ(Position(threshold), (Point{215, row.y}));
        EXPECT_EQ(Position(severity), (Point{197, row.severityY}));
        std::vector<std::string> names = severity->GetNames(), expected{row.left, row.right, row.group};
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
    for (const Row& row : stereoRows) {
        SCOPED_TRACE(row.left);
        Frame* value = ValueDisplay(h, panel, row.left);
        Frame* threshold = FrameOver<KVLAlarmTHDispFrame>(h, panel, row.left);
        Frame* severity = FrameOver<KVLAlarmSeverityButton>(h, panel, row.left);
        if (!stereo) {
            EXPECT_TRUE(value == nullptr && threshold == nullptr && severity == nullptr);
            continue;
        }
        ASSERT_TRUE(value != nullptr && threshold != nullptr && severity != nullptr);
        EXPECT_EQ(Position(value), (Point{83, row.y}));
        EXPECT_EQ(Position(threshold), (Point{167, row.y}));
        EXPECT_EQ(Position(severity), (Point{134, row.severityY}));
    }
    int thresholds = 0, severities = 0;
    for (KVLAlarmTHDispFrame* t : h.Frames<KVLAlarmTHDispFrame>()) thresholds += t->GetParent() == panel;
    for (KVLAlarmSeverityButton* s : h.Frames<KVLAlarmSeverityButton>()) severities += s->GetParent() == panel;
    EXPECT_EQ(thresholds, stereo ? 8 : 6);
    EXPECT_EQ(severities, stereo ? 8 : 6);
}

TEST_P(MultimeterLayout, BottomLineOnlyWithOneChannelAndSnapshot) {
    const Configuration& c = GetParam();
    Harness h(c.io);
    ASSERT_TRUE(h.Open());
    h.FeedSine(0.5, 0.6f);
    h.Tick(40);
    h.Paint();
    const int bottom = 24 + c.panelHeight - 1;
    // Pixel (0, 0) of 5420 is the outline: the one-channel panel closes its outline
    // with it on its last row, over what the picture has there.
    EXPECT_EQ(h.PixelAt(200, bottom), MultimeterPicture::kOutline);
    EXPECT_EQ(h.PixelAt(50, 24 + 359) == MultimeterPicture::kOutline, true);
    h.Snapshot(std::string("multimeter_editor_") + c.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Channels, MultimeterLayout,
                         ::testing::Values(Configuration{IOConfig{2, 2}, "stereo", 591, 490},
                                           Configuration{IOConfig{1, 1}, "mono", 461, 360}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultimeterPicture, SampledPixelsAndSnapshot) {
    Raster::PictureRegistry registry;
    MultimeterPicture::Register(registry);
    MultimeterPicture::Register(registry);  // a second registration changes nothing
    const auto picture = registry.Acquire(MultimeterPicture::kPictureId);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 419);
    EXPECT_GE(picture->GetHeight(), 501 + 24);
    EXPECT_EQ(picture->GetPixel(0, 0), MultimeterPicture::kOutline);
    // The phase scope's background is black at its centre's corners.
    EXPECT_EQ(picture->GetPixel(290, 361), 0x000000u);
    EXPECT_EQ(picture->GetPixel(407, 478), 0x000000u);
    // The scope's horizontal axis runs through the centre of its polar bars
    // and lines, 9 below the scope's middle.
    const L::Area& scope = L::kPhaseScope;
    EXPECT_EQ(picture->GetPixel(scope.x + 10, scope.y + MultimeterPicture::kScopeCentreY),
              MultimeterPicture::kScopeAxis);
    // The balance bar's "L" stands clear of its caption: left of it, on the
    // bar's rows, only the section's fill.
    const Raster::Pixel fill = picture->GetPixel(8, L::kBalanceY + 3);
    const int lLeft = L::kBalanceX - 3 - EditionPicture::CaptionWidth("L");
    for (int y = L::kBalanceY - 2; y <= L::kBalanceY + 6; ++y) {
        for (int x = 8; x < lLeft - 1; ++x) EXPECT_EQ(picture->GetPixel(x, y), fill) << x << "," << y;
    }
    // The header strip differs from the panel above it.
    EXPECT_NE(picture->GetPixel(200, 505), picture->GetPixel(200, 480));
    std::string error;
    EXPECT_TRUE(Png::WriteSurface(*picture, SnapshotPath("picture_5420.png"), &error)) << error;
}

}  // namespace
