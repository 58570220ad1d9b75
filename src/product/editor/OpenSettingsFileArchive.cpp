#include "product/editor/OpenSettingsFileArchive.h"

#include <cstring>
#include <memory>
#include <string>

#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/PluginUIRoot.h"
#include "product/editor/KVLHeaderFrame.h"

void OpenSettingsFileArchive(Frame* frame, std::function<void(Serialization::XMLArchive& archive)> read) {
    DrawContext* window = frame != nullptr ? frame->GetUIRoot()->GetWindowContext() : nullptr;
    if (window == nullptr || !read) {
        return;
    }
    window->OpenSettingsFileThen(
        KVLHeaderFrame::kSettingsExtension, [read = std::move(read)](std::unique_ptr<char[]> data, std::uint32_t size) {
            // Settings files end in a zero byte: the text ends there. The archive reads
            // the text in place.
            const std::string text(data.get(), strnlen(data.get(), size));
            data.reset();
            std::unique_ptr<Serialization::XMLArchive> archive;
            try {
                archive = std::make_unique<Serialization::XMLArchive>(text.data(), text.size(), nullptr);
                archive->BeginRead();
            } catch (...) {
                return;  // not an archive: nothing to say
            }
            read(*archive);
        });
}
