#pragma once
// A configuration on its own services with a listener on 'main', for the
// spectrum configuration tests.
#include <cstddef>

#include "framework/core/MessageSubscriber.h"
#include "framework/core/PluginServices.h"
#include "framework/serialization/XMLArchive.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace SpecConfigTest {

using Message = std::pair<int32_t, intptr_t>;  // code, b

class Listener : public MessageSubscriber<Listener> {
public:
    Listener(PluginServices* services, KVLSpecConfig& config) : MessageSubscriber<Listener>(services) {
        Subscribe(config.GetMsgClass(SpecConfigMsg::kClass), 0, &Listener::On);
    }
    void On(int32_t code) { seen.emplace_back(code, GetCurrentB()); }
    std::vector<Message> seen;
};

struct Rig {
    explicit Rig(bool mono = false)
        : config(&services, [this] { return isMono; }), listener(&services, config), isMono(mono) {}
    PluginServices services;
    KVLSpecConfig config;
    Listener listener;
    bool isMono;
};

inline std::string Save(KVLSpecConfig& config) {
    std::ostringstream out;
    Serialization::XMLArchive archive(out, "HVW Plugin Settings (Halvane Audio Works)", true);
    archive.BeginArchive();
    config.WriteObject(archive, "KVLSpecConfig");
    archive.EndArchive();
    return out.str();
}

inline void Load(KVLSpecConfig& config, const std::string& text) {
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    config.ReadObject(archive, "KVLSpecConfig");
}

// Replaces the first occurrence of `from` in text; the test fails when absent.
std::string Replace(std::string text, const std::string& from, const std::string& to);

}  // namespace SpecConfigTest
