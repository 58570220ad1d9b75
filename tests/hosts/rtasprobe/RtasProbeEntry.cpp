// The RTAS editor probe: the multimeter's RTAS plug-in with a small test
// editor (a panel showing the common control picture), so that a host can open
// a view that draws something while the editions' own panels are not built.
// Exports only the plug-in library's entry points, like the editions.

#include "editions/common/EditionMetaClasses.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "framework/pictures/CommonPictures.h"
#include "product/editor/EditionEditor.h"
#include "product/editor/KavrelMainFrame.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// Shows the top left of picture 2000; holds its reference while it lives.
class ProbePanel : public PixMapDrawFrame {
public:
    ProbePanel(Frame* parent, PluginUIRoot* root)
        : PixMapDrawFrame(parent, 0, 0, kWidth, kHeight, 0, 0, nullptr, 0, 0),
          mPicture(root, Pictures::kControlPictureId) {
        SetPixMap(mPicture.GetWorld(), 0, 0, false);
    }

private:
    PixMapRef mPicture;
};

EditorSize ProbeSize(bool) { return EditorSize{kWidth, kHeight}; }

void BuildProbe(Kavrel*, KavrelMainFrame* mainFrame) { new ProbePanel(mainFrame, mainFrame->GetUIRoot()); }

const EditionEditor kProbeEditor{&ProbeSize, &BuildProbe};

struct ProbeInstaller {
    ProbeInstaller() noexcept {
        Pictures::RegisterControlPicture();
        InstallEditionMetaClass(Edition::Multimeter, HostFormat::RTAS);
        InstallEditionEditor(&kProbeEditor);
    }
};

const ProbeInstaller gInstaller;

}  // namespace
