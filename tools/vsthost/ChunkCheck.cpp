#include "tools/vsthost/ChunkCheck.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vst2/Opcodes.h"
#include "tools/vsthost/StderrCapture.h"

namespace VstHost {
namespace {

// Reads a chunk; empty when the plug-in gives none. The bytes are copied at once: the
// plug-in's buffer is only valid until its next call.
std::vector<char> ReadChunk(const PluginModule& plugin, bool preset) {
    void* data = nullptr;
    const intptr_t size = plugin.Dispatch(Vst2::effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        return {};
    }
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

// Where two chunks first differ, with a little of each around it.
std::string DescribeDifference(const std::vector<char>& a, const std::vector<char>& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    auto excerpt = [at](const std::vector<char>& bytes) {
        std::string text;
        for (std::size_t i = at; i < bytes.size() && i < at + 40; ++i) {
            const char c = bytes[i];
            text += (c >= 0x20 && c < 0x7F) ? c : '.';
        }
        return "'" + text + "'";
    };
    return " (sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(at) + ": " + excerpt(a) + " then " + excerpt(b) + ")";
}

intptr_t WriteChunk(const PluginModule& plugin, bool preset, std::vector<char> bytes) {
    return plugin.Dispatch(Vst2::effSetChunk, preset ? 1 : 0, static_cast<intptr_t>(bytes.size()),
                           bytes.empty() ? nullptr : bytes.data());
}

// Hands the plug-in a chunk that is bad on purpose; what it reports about it meanwhile is
// noted as expected rather than left on standard error as if something went wrong.
intptr_t WriteBadChunk(const PluginModule& plugin, bool preset, std::vector<char> bytes, const std::string& what,
                       std::vector<std::string>* notes) {
    StderrCapture capture;
    const intptr_t answer = WriteChunk(plugin, preset, std::move(bytes));
    const std::string note = ExpectedMessageNote(capture.Finish(), what);
    if (!note.empty()) {
        notes->push_back(note);
    }
    return answer;
}

std::string CheckOne(const PluginModule& plugin, bool preset, std::vector<std::string>* notes) {
    const std::string kind = preset ? "preset" : "bank";
    const std::vector<char> saved = ReadChunk(plugin, preset);
    if (saved.empty()) {
        return kind + " chunk: the plug-in gave none";
    }
    if (WriteChunk(plugin, preset, saved) == 0) {
        return kind + " chunk: the plug-in refused its own chunk";
    }
    const std::vector<char> restored = RenumberObjectIds(ReadChunk(plugin, preset));
    if (restored != RenumberObjectIds(saved)) {
        return kind + " chunk: restoring it did not give the same chunk back" +
               DescribeDifference(RenumberObjectIds(saved), restored);
    }
    std::vector<char> damaged(saved.begin(), saved.begin() + static_cast<long>(saved.size() / 2));
    damaged.insert(damaged.begin(), {'\x01', '\xff', 'x'});
    // A plug-in may take a damaged chunk as far as it reads (and report the rest itself); that
    // is noted, and the saved chunk is given back before going on.
    if (WriteBadChunk(plugin, preset, damaged, "the damaged " + kind + " chunk", notes) != 0) {
        notes->push_back(kind + " chunk: a damaged chunk was answered as taken");
        if (WriteChunk(plugin, preset, saved) == 0) {
            return kind + " chunk: the plug-in refused its own chunk after a damaged one";
        }
    }
    if (WriteBadChunk(plugin, preset, {}, "the empty " + kind + " chunk", notes) != 0) {
        return kind + " chunk: an empty chunk was accepted";
    }
    const std::vector<char> after = RenumberObjectIds(ReadChunk(plugin, preset));
    if (after != RenumberObjectIds(saved)) {
        return kind + " chunk: a refused or damaged chunk changed the state" +
               DescribeDifference(RenumberObjectIds(saved), after);
    }
    return {};
}

}  // namespace

// Our settings archives number their objects from a process-wide counter, so the same
// state saved twice differs in its object ids. The chunks are compared with the ids of
// '<obj id="N"' renumbered in order of appearance (and pointer attributes that name them
// renumbered alike); any other difference counts.
std::vector<char> RenumberObjectIds(const std::vector<char>& chunk) {
    const std::string text(chunk.begin(), chunk.end());
    constexpr std::string_view kId = "<obj id=\"";
    constexpr std::string_view kPointer = "type=\"ptr\">";
    std::map<std::string, std::string> renumbered;
    for (std::size_t at = text.find(kId); at != std::string::npos; at = text.find(kId, at + 1)) {
        const std::size_t begin = at + kId.size();
        const std::size_t end = text.find_first_not_of("0123456789", begin);
        if (end != std::string::npos && end > begin) {
            renumbered.emplace(text.substr(begin, end - begin), std::to_string(renumbered.size() + 1));
        }
    }
    if (renumbered.empty()) {
        return chunk;
    }
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::size_t begin = std::string::npos;
        if (text.compare(at, kId.size(), kId) == 0) {
            begin = at + kId.size();
        } else if (text.compare(at, kPointer.size(), kPointer) == 0) {
            begin = at + kPointer.size();
        }
        if (begin == std::string::npos) {
            continue;
        }
        const std::size_t end = text.find_first_not_of("0123456789", begin);
        const auto found =
            end == std::string::npos ? renumbered.end() : renumbered.find(text.substr(begin, end - begin));
        if (found != renumbered.end()) {
            out.append(text, copied, begin - copied);
            out += found->second;
            copied = end;
            at = end - 1;
        }
    }
    out.append(text, copied, std::string::npos);
    return std::vector<char>(out.begin(), out.end());
}

ChunkCheckResult RunChunkCheck(const PluginModule& plugin) {
    ChunkCheckResult result;
    if ((plugin.Effect()->flags & Vst2::effFlagsProgramChunks) == 0) {
        result.passed = true;
        result.message = "programs are not chunks; nothing to check";
        return result;
    }
    for (bool preset : {false, true}) {
        const std::string failure = CheckOne(plugin, preset, &result.notes);
        if (!failure.empty()) {
            result.message = failure;
            return result;
        }
    }
    result.passed = true;
    result.message = "bank and preset chunks saved and restored; empty chunks refused";
    return result;
}

}  // namespace VstHost
