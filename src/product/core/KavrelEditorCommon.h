#pragma once
// The editor-side object of the product core: it holds the core's 'pbAc'
// subscription from the core's construction to its destruction. Nothing is
// sent on 'pbAc'; the handler does nothing.

#include <cstddef>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessageSubscriber.h"

class Kavrel;

class KavrelEditorCommon : public MessageSubscriber<KavrelEditorCommon> {
public:
    static constexpr int32_t kMsgClass = FourCharCode("pbAc");

    explicit KavrelEditorCommon(Kavrel& core);
    Kavrel& GetCore() const { return mCore; }

private:
    void OnPlaybackMessage(int32_t code) {}

    Kavrel& mCore;
};
