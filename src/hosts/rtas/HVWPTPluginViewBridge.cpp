/*
 * Puts the editor made by CreatePluginView behind the library's view. The constructor builds the
 * editor and sizes the view from it. Each host call is forwarded to the editor, mostly inside a
 * PortStateBracket, and only while an editor exists. The port origin seen in SetPortOrigin is
 * applied when OpenView opens the editor.
 */
#include "hosts/rtas/HVWPTPluginViewBridge.h"

#include "framework/core/AppFrameException.h"
#include "hosts/rtas/HVWPTProcess.h"

HVWPTPluginViewBridge::HVWPTPluginViewBridge(HVWPTProcess* process, HostEditorInterface* core)
    : CPlugInView(), mProcess(process), mOpenX(0), mOpenY(0), mReserved(0), mPortX(0), mPortY(0), mView() {
    if (core == nullptr) {
        APPFRAME_THROW(AppFrame::BadParameter);
    }
    PortStateBracket bracket(*this);
    mView.reset(CreatePluginView(core, nullptr, this));
    int32_t width = 0;
    int32_t height = 0;
    mView->GetSize(&width, &height);
    // Height goes in the third slot and width in the fourth, so a 400 by 300 editor gives {0, 0,
    // 300, 400}.
    SetRect(ViewRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)});
}

HVWPTPluginViewBridge::~HVWPTPluginViewBridge() {
    // The editor is deleted before the process forgets this bridge.
    mView.reset();
    if (mProcess != nullptr) {
        mProcess->ForgetViewBridge(this);
    }
    mProcess = nullptr;
}

void HVWPTPluginViewBridge::SetPortOrigin(const HostPort* port) {
    if (port != nullptr) {
        int16_t vertical = 0;
        int16_t horizontal = 0;
        GetPortOrigin(port, &vertical, &horizontal);
        mPortX = horizontal;
        mPortY = vertical;
    }
    CPlugInView::SetPortOrigin(port);
}

void HVWPTPluginViewBridge::Idle() {
    if (mView) {
        PortStateBracket bracket(*this);
        mView->ViewIdle();
    }
}

void HVWPTPluginViewBridge::UpdateRect(const ViewRect& area) {
    if (mView) {
        PortStateBracket bracket(*this);
        mView->ViewDraw(area.left, area.top, area.right, area.bottom);
    }
}

void HVWPTPluginViewBridge::OpenView(intptr_t window) {
    if (mView) {
        PortStateBracket bracket(*this);
        // mOpenX and mOpenY stay 0, so the editor opens at (0, 0); the saved port origin is
        // applied once it is open.
        mView->ViewOpen(window, static_cast<int16_t>(mOpenX), static_cast<int16_t>(mOpenY));
        mView->SetWindowOrigin(mPortX, mPortY);
    }
}

void HVWPTPluginViewBridge::CloseView() {
    if (mView) {
        PortStateBracket bracket(*this);
        mView->ViewClose();
    }
}

bool HVWPTPluginViewBridge::IsViewOpen() const { return mView && mView->ViewIsOpen(); }

void HVWPTPluginViewBridge::SetHighlight(int32_t index, bool on, int32_t colour) {
    if (mView) {
        mView->SetHighlight(index, on, colour);
    }
}

void HVWPTPluginViewBridge::DetachProcess() {
    if (mView) {
        PortStateBracket bracket(*this);
        mView->ViewClose();
    }
    // With both cleared, every forwarding call does nothing and the destructor no longer calls the
    // process.
    mView.reset();
    mProcess = nullptr;
}
