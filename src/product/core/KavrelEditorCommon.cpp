/*
 * Subscribes the editor-side object's empty handler to the core's 'pbAc' message class when it is
 * constructed.
 */
#include "product/core/KavrelEditorCommon.h"

#include "product/core/Kavrel.h"

KavrelEditorCommon::KavrelEditorCommon(Kavrel& core) : MessageSubscriber<KavrelEditorCommon>(&core), mCore(core) {
    Subscribe(core.GetMsgClass(kMsgClass), 0, &KavrelEditorCommon::OnPlaybackMessage);
}
