#pragma once
// The library's view for an RTAS instance: creates the editor (HVWPTPluginView)
// and drives it inside the port-state bracket. The host owns the
// bridge; the bridge owns the editor. The process keeps a pointer to its bridge
// and is told when the bridge goes (and tells the bridge when it goes first).
// Host main thread only.

#include <cstdint>
#include <memory>

#include "hosts/rtas/HVWPTPluginViewInterface.h"
#include "platform/rtas/PlugInView.h"

class HVWPTProcess;

class HVWPTPluginViewBridge : public CPlugInView {
public:
    // core must not be null (AppFrame::BadParameter otherwise).
    HVWPTPluginViewBridge(HVWPTProcess* process, HostEditorInterface* core);
    ~HVWPTPluginViewBridge() override;

    void SetPortOrigin(const HostPort* port) override;
    void Idle() override;
    void UpdateRect(const ViewRect& area) override;

    void OpenView(intptr_t window);
    void CloseView();
    bool IsViewOpen() const;
    void SetHighlight(int32_t index, bool on, int32_t colour);

    // The process goes away first: the editor is closed and deleted now, and
    // nothing refers to the process any more.
    void DetachProcess();
    HVWPTPluginViewInterface* GetView() const { return mView.get(); }
    int32_t GetPortOriginX() const { return mPortX; }
    int32_t GetPortOriginY() const { return mPortY; }

private:
    HVWPTProcess* mProcess;
    int32_t mOpenX;
    int32_t mOpenY;
    int32_t mReserved;
    int32_t mPortX;
    int32_t mPortY;
    std::unique_ptr<HVWPTPluginViewInterface> mView;
};
