#pragma once
// A configuration on its own services with a listener on 'main', for the
// spectrum configuration tests.
#include <cstddef>

#include "framework/core/MessageSubscriber.h"
#include "framework/core/PluginServices.h"
#include "framework/serialization/XMLArchive.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"
#include "support/ArchiveText.h"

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

inline std::string Save(KVLSpecConfig& config) { return WriteToText(config, "KVLSpecConfig"); }

inline void Load(KVLSpecConfig& config, const std::string& text) { ReadFromText(config, "KVLSpecConfig", text); }

// Replaces the first occurrence of `from` in text; the test fails when absent.
std::string Replace(std::string text, const std::string& from, const std::string& to);

}  // namespace SpecConfigTest
