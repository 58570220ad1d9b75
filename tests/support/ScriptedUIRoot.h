#pragma once
// A headless UI root whose window answers the settings-file dialogs from a
// script instead of asking a person, and keeps what the editor saves.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/gui/HeadlessUIRoot.h"
#include "framework/gui/HeadlessWindowContext.h"

// A headless window whose settings-file dialogs answer from a script.
class ScriptedWindow : public HeadlessWindowContext {
public:
    using HeadlessWindowContext::HeadlessWindowContext;

    std::unique_ptr<char[]> OpenSettingsFile(const std::string& extension, std::uint32_t* size) override {
        openExtensions.push_back(extension);
        if (size != nullptr) *size = 0;
        if (!nextFile) return nullptr;
        const std::string text = *nextFile;
        nextFile.reset();
        auto data = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(data.get(), text.data(), text.size());
        data[text.size()] = '\0';
        if (size != nullptr) *size = static_cast<std::uint32_t>(text.size());
        return data;
    }
    void SaveSettingsFile(const char* data, std::uint32_t size, const std::string& defaultName,
                          const std::string& extension, bool) override {
        saved.push_back(SavedFile{std::string(data, size), defaultName, extension});
    }

    struct SavedFile {
        std::string bytes;  // as written, the terminating zero included
        std::string defaultName;
        std::string extension;
    };
    // The file the next open dialog yields; none: the user cancels.
    std::optional<std::string> nextFile;
    std::vector<std::string> openExtensions;
    std::vector<SavedFile> saved;
};

class ScriptedUIRoot : public HeadlessUIRoot {
public:
    using HeadlessUIRoot::HeadlessUIRoot;
    DrawContext* CreateWindowContext() override { return new ScriptedWindow(*GetBounds()); }
    ScriptedWindow* GetScriptedWindow() const { return dynamic_cast<ScriptedWindow*>(GetWindowContext()); }
};
