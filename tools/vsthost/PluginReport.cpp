/*
 * Builds the --info text by asking the effect record and its dispatcher the questions a host asks.
 * Text answers go through AskText, which hands the plug-in a zeroed buffer and terminates it again
 * afterwards; numbers come from the record's fields or from Dispatch's return value. Parameter and
 * program lists stop at kListLimit entries.
 */
#include "tools/vsthost/PluginReport.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/vst2/HostText.h"
#include "platform/vst2/Opcodes.h"

namespace VstHost {
namespace {

// Plug-ins customarily write shorter texts; a generous, zeroed buffer with a terminator
// we own keeps a careless plug-in from running the host past the end.
constexpr std::size_t kTextBuffer = 256;

// The plug-in's return value is ignored; one that writes nothing leaves an empty string, because
// the buffer starts zeroed.
std::string AskText(const PluginModule& plugin, int32_t opcode, int32_t index = 0) {
    char buffer[kTextBuffer + 1] = {};
    plugin.Dispatch(opcode, index, 0, buffer);
    buffer[kTextBuffer] = '\0';
    return std::string(Vst2::ReadHostText(buffer, kTextBuffer));
}

// Lists at most this many parameters and programs; a count past it is shown, not walked.
constexpr int32_t kListLimit = 256;

}  // namespace

// Shifts of 24, 16, 8 and 0 take the bytes from most to least significant: 0x41424344 gives
// "ABCD", and a byte 0x07 shows as '?'. The unsigned copy keeps a negative id's bits from sign
// extension.
std::string FourCharText(int32_t id) {
    const uint32_t bits = static_cast<uint32_t>(id);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((bits >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

std::string FlagNames(int32_t flags) {
    static const struct {
        int32_t bit;
        const char* name;
    } kNames[] = {
        {Vst2::effFlagsHasEditor, "has-editor"},
        {Vst2::effFlagsCanMono, "can-mono"},
        {Vst2::effFlagsCanReplacing, "can-replacing"},
        {Vst2::effFlagsProgramChunks, "program-chunks"},
    };
    std::string text;
    // Each named bit is cleared from rest, so what is left are bits without a name, printed in hex
    // after the names; 0 prints "none".
    int32_t rest = flags;
    for (const auto& n : kNames) {
        if ((flags & n.bit) != 0) {
            text += text.empty() ? "" : " ";
            text += n.name;
            rest &= ~n.bit;
        }
    }
    if (rest != 0) {
        std::ostringstream other;
        other << "other:0x" << std::hex << rest;
        text += text.empty() ? "" : " ";
        text += other.str();
    }
    return text.empty() ? "none" : text;
}

std::string DescribePlugin(const PluginModule& plugin) {
    const Vst2::AEffect* effect = plugin.Effect();
    std::ostringstream out;
    out << "entry: " << plugin.EntryName() << "\n";
    out << "effect name: " << AskText(plugin, Vst2::effGetEffectName) << "\n";
    out << "vendor: " << AskText(plugin, Vst2::effGetVendorString) << "\n";
    out << "product: " << AskText(plugin, Vst2::effGetProductString) << "\n";
    out << "unique id: '" << FourCharText(effect->uniqueID) << "' (" << effect->uniqueID << ")\n";
    // Since C++17 the left operand of << is evaluated first, so these Dispatch calls reach the
    // plug-in in the order they are printed.
    out << "version: " << effect->version << " (vendor version " << plugin.Dispatch(Vst2::effGetVendorVersion)
        << ", VST " << plugin.Dispatch(Vst2::effGetVstVersion) << ")\n";
    out << "inputs: " << effect->numInputs << "\n";
    out << "outputs: " << effect->numOutputs << "\n";
    out << "initial delay: " << effect->initialDelay << "\n";
    out << "flags: 0x" << std::hex << effect->flags << std::dec << " " << FlagNames(effect->flags) << "\n";
    const intptr_t category = plugin.Dispatch(Vst2::effGetPlugCategory);
    out << "category: " << category << (category == Vst2::kPlugCategAnalysis ? " (analysis)" : "") << "\n";
    out << "parameters: " << effect->numParams << "\n";
    // The full count is printed above, but at most kListLimit entries are queried; a negative
    // count lists nothing.
    for (int32_t i = 0; i < std::min(effect->numParams, kListLimit); ++i) {
        // Called through the record's function pointer, which takes a non-const record, hence the
        // const_cast.
        const float value = effect->getParameter(const_cast<Vst2::AEffect*>(effect), i);
        out << "  " << i << ": " << AskText(plugin, Vst2::effGetParamName, i) << " = "
            << AskText(plugin, Vst2::effGetParamDisplay, i) << " [" << AskText(plugin, Vst2::effGetParamLabel, i)
            << "] value " << value << (plugin.Dispatch(Vst2::effCanBeAutomated, i) != 0 ? ", automatable" : "") << "\n";
    }
    out << "programs: " << effect->numPrograms << " (current " << plugin.Dispatch(Vst2::effGetProgram) << ")\n";
    for (int32_t i = 0; i < std::min(effect->numPrograms, kListLimit); ++i) {
        char buffer[kTextBuffer + 1] = {};
        // Index i with value -1 asks for the name of program i; a zero return means the plug-in
        // gave none, and the buffer is not shown.
        const bool known = plugin.Dispatch(Vst2::effGetProgramNameIndexed, i, -1, buffer) != 0;
        buffer[kTextBuffer] = '\0';
        out << "  " << i << ": " << (known ? buffer : "(no name)") << "\n";
    }
    out << "current program name: " << AskText(plugin, Vst2::effGetProgramName) << "\n";
    static const char* const kCanDos[] = {"1in1out", "1in2out", "2in2out", "2in1out", "receiveVstEvents"};
    out << "can do:";
    for (const char* text : kCanDos) {
        // The canDo string goes in ptr, and the number printed is the plug-in's raw answer to it.
        out << " " << text << "=" << plugin.Dispatch(Vst2::effCanDo, 0, 0, const_cast<char*>(text));
    }
    out << "\n";
    return out.str();
}

}  // namespace VstHost
