/*
 * Holds the installed edition editor in one atomic pointer and forwards the size and builder calls
 * to it. Without an editor, or without the relevant function, the size falls back to (0, 0) and no
 * frame is built.
 */
#include "product/editor/EditionEditor.h"

#include <atomic>

namespace {

std::atomic<const EditionEditor*> gEditionEditor{nullptr};

}  // namespace

void InstallEditionEditor(const EditionEditor* editor) { gEditionEditor.store(editor, std::memory_order_release); }

const EditionEditor* GetEditionEditor() { return gEditionEditor.load(std::memory_order_acquire); }

EditorSize EditionMainFrameSize(bool mono) {
    const EditionEditor* editor = GetEditionEditor();
    if (editor == nullptr || editor->EditionMainFrameSize == nullptr) {
        return EditorSize{};
    }
    return editor->EditionMainFrameSize(mono);
}

void EditionMainFrameBuilder(Kavrel* core, KavrelMainFrame* mainFrame) {
    const EditionEditor* editor = GetEditionEditor();
    if (editor != nullptr && editor->EditionMainFrameBuilder != nullptr) {
        editor->EditionMainFrameBuilder(core, mainFrame);
    }
}
