/*
 * Sizes the editor's top frame for the core's channel configuration and hands it to the edition's
 * builder to fill.
 */
#include "product/editor/KavrelMainFrame.h"

#include "product/core/Kavrel.h"
#include "product/editor/EditionEditor.h"

namespace {

// The mono flag picks the size, and it is read twice because the base needs both width and height.
EditorSize SizeFor(Kavrel* core) { return EditionMainFrameSize(core->IsMonoConfiguration()); }

}  // namespace

KavrelMainFrame::KavrelMainFrame(Kavrel* core, Frame* parent, int x, int y)
    : PixMapDrawFrame(parent, x, y, SizeFor(core).width, SizeFor(core).height, 0, 0, nullptr, 0, 0) {
    EditionMainFrameBuilder(core, this);
}
