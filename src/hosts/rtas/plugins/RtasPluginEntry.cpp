// The edition of one RTAS plug-in: chosen when the file is compiled
// (KVL_RTAS_EDITION names an Edition). The library's exports (WinPlugInOpen,
// WinPlugInClose, _PI_GetRoutineDescriptor) are the plug-in's only entry
// points; the edition's meta class is installed when the shared object is
// loaded, so it is in place before the host's first WinPlugInOpen.

#include "editions/common/EditionMetaClasses.h"
#include "framework/plugin/EntryFailureLog.h"
#include "platform/x11/X11AlertPresenter.h"

#ifndef KVL_RTAS_EDITION
#error "KVL_RTAS_EDITION must name the edition of this plug-in"
#endif

namespace {

struct EditionInstaller {
    EditionInstaller() noexcept {
        InstallEditionMetaClass(Edition::KVL_RTAS_EDITION, HostFormat::RTAS);
        // Errors shown outside the editor are a window the user sees when there
        // is a display, not only a line on stderr.
        try {
            Platform::InstallX11AlertPresenterIfDisplay();
        } catch (...) {
            // Errors are still told on stderr; so is this one, as the host loads the plug-in.
            EntryFailureLog loading;
            loading.Note("library load");
        }
    }
};

const EditionInstaller gInstaller;

}  // namespace
