// The exported entry of one VST 2 plug-in: the edition is chosen when the file is
// compiled (KVL_VST_EDITION names an Edition). Hosts look up VSTPluginMain first and main
// second; both lead to the same function.

#include "editions/common/EditionMetaClasses.h"
#include "framework/plugin/EntryFailureLog.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/x11/X11AlertPresenter.h"

#ifndef KVL_VST_EDITION
#error "KVL_VST_EDITION must name the edition of this plug-in"
#endif

extern "C" __attribute__((visibility("default"))) Vst2::AEffect* VSTPluginMain(Vst2::HostCallback host);
// A C++ function may not be called main; the assembler label gives the export that name.
extern "C" __attribute__((visibility("default"))) Vst2::AEffect* KvlVstMainEntry(Vst2::HostCallback host) __asm__(
    "main");

extern "C" Vst2::AEffect* VSTPluginMain(Vst2::HostCallback host) {
    try {
        InstallEditionMetaClass(Edition::KVL_VST_EDITION, HostFormat::VST);
        // Errors shown outside the editor are a window the user sees when there is
        // a display, not only a line on stderr.
        Platform::InstallX11AlertPresenterIfDisplay();
    } catch (...) {
        static EntryFailureLog failures;
        failures.Note("VSTPluginMain");
        return nullptr;
    }
    return VstAdapter::CreateVstEffect(host);
}

extern "C" Vst2::AEffect* KvlVstMainEntry(Vst2::HostCallback host) { return VSTPluginMain(host); }
