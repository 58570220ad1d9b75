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

namespace metertest {

struct Message {
    int32_t code;
    intptr_t b;
    friend bool operator==(const Message&, const Message&) = default;
};

inline int32_t Code(const char* text) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}

inline Message Msg(const char* code, intptr_t b = 0) { return Message{Code(code), b}; }

class MessageRecorder : public MessageSubscriber<MessageRecorder> {
public:
    MessageRecorder(PluginServices* services, MessagePublisher& publisher, int32_t msgClass)
        : MessageSubscriber<MessageRecorder>(services) {
        Subscribe(publisher.GetMsgClass(msgClass), 1, &MessageRecorder::OnMessage);
    }
    void OnMessage(int32_t code) { messages.push_back(Message{code, GetCurrentB()}); }
    std::vector<Message> messages;
};

// The text of an archive holding `object` as the object `name`.
inline std::string WriteToText(Serialization::Serializable& object, const char* name) {
    std::ostringstream out;
    Serialization::XMLArchive archive(out, "HVW Plugin Settings (Halvane Audio Works)", true);
    archive.BeginArchive();
    object.WriteObject(archive, name);
    archive.EndArchive();
    return out.str();
}

// Reads `object` from the object `name` of the archive text.
inline void ReadFromText(Serialization::Serializable& object, const char* name, const std::string& text) {
    Serialization::XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    object.ReadObject(archive, name);
}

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
