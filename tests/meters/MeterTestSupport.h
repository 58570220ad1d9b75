#pragma once
// Helpers of the meter tests: a subscriber that records the messages of one
// class, and archive round trips through the XML archive.

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/FourCharCode.h"
#include "framework/core/MessagePublisher.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/PluginServices.h"
#include "framework/serialization/Serializable.h"
#include "framework/serialization/XMLArchive.h"
#include "support/ArchiveText.h"

namespace metertest {

// Archive text helpers (support/ArchiveText.h), also by their metertest names.
using ::ReadFromText;
using ::WriteToText;

struct Message {
    int32_t code;
    intptr_t b;
    friend bool operator==(const Message&, const Message&) = default;
};

// code: four characters, e.g. "wegt".
inline Message Msg(const char* code, intptr_t b = 0) {
    const char text[5] = {code[0], code[1], code[2], code[3], '\0'};
    return Message{FourCharCode(text), b};
}

class MessageRecorder : public MessageSubscriber<MessageRecorder> {
public:
    MessageRecorder(PluginServices* services, MessagePublisher& publisher, int32_t msgClass)
        : MessageSubscriber<MessageRecorder>(services) {
        Subscribe(publisher.GetMsgClass(msgClass), 1, &MessageRecorder::OnMessage);
    }
    void OnMessage(int32_t code) { messages.push_back(Message{code, GetCurrentB()}); }
    std::vector<Message> messages;
};

// Services of their own for a configuration made over them (a base, so they come first).
struct OwnServices {
    PluginServices services;
};

// A configuration over services of its own that records the messages of its class.
template <class Config>
class Recording : private OwnServices, public Config {
public:
    Recording() : Config(&(OwnServices::services)), recorder(&(OwnServices::services), *this, Config::kMsgClass) {}
    MessageRecorder recorder;
};

// Replaces the first `<att name="NAME" ...>VALUE</att>` value in text.
inline std::string ReplaceAttribute(std::string text, const std::string& name, const std::string& value) {
    const std::string key = "name=\"" + name + "\"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return text;
    const size_t start = text.find('>', at) + 1;
    const size_t end = text.find("</att>", start);
    return text.replace(start, end - start, value);
}

// Removes the first attribute line with that name.
inline std::string RemoveAttribute(std::string text, const std::string& name) {
    const std::string key = "<att name=\"" + name + "\"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return text;
    const size_t lineStart = text.rfind('\n', at) + 1;
    const size_t lineEnd = text.find('\n', at);
    return text.erase(lineStart, lineEnd - lineStart + 1);
}

}  // namespace metertest
