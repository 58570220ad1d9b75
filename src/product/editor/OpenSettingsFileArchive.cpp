#include "product/editor/OpenSettingsFileArchive.h"

#include <cstring>

#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/PluginUIRoot.h"
#include "product/editor/KVLHeaderFrame.h"

std::unique_ptr<Serialization::XMLArchive> OpenSettingsFileArchive(Frame* frame, std::string& text) {
    try {
        DrawContext* window = frame != nullptr ? frame->GetUIRoot()->GetWindowContext() : nullptr;
        if (window == nullptr) {
            return nullptr;
        }
        std::uint32_t size = 0;
        std::unique_ptr<char[]> data = window->OpenSettingsFile(KVLHeaderFrame::kSettingsExtension, &size);
        if (data == nullptr) {
            return nullptr;
        }
        // Settings files end in a zero byte: the text ends there.
        text.assign(data.get(), strnlen(data.get(), size));
        data.reset();
        auto archive = std::make_unique<Serialization::XMLArchive>(text.data(), text.size(), nullptr);
        archive->BeginRead();
        return archive;
    } catch (...) {
        return nullptr;
    }
}
