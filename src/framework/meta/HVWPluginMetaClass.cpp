/*
 * Implements the parameter table, value formatting and description of a plug-in meta class,
 * together with a process-wide, reference-counted instance. AddParameter filters descriptors and
 * drops duplicate ids, stores them in order with their index, gives switches default Off/On names
 * and splits each value-name text into alternatives indexed by length. FormatParameterValue then
 * picks an alternative that fits a length limit, or falls back to a formatted number.
 * AcquireInstance creates the instance through the registered factory on the first acquire, and
 * ReleaseInstance deletes it on the last release, both under one mutex.
 */
#include "framework/meta/HVWPluginMetaClass.h"

#include <cxxabi.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "framework/core/AppFrameException.h"
#include "framework/programs/ProgramsText.h"
#include "framework/text/NumberText.h"

namespace {

// Units of the parameter kinds 0 to 12.
const char* const kKindUnits[13] = {"", "", "", "", "dB", "dB", "Hz", "", "oct", "", "", "", ""};

std::mutex& SingletonMutex() {
    static std::mutex mutex;
    return mutex;
}
std::atomic<HVWPluginMetaClass*> gInstance{nullptr};
std::atomic<int32_t> gReferenceCount{0};
std::atomic<PluginMetaClassFactory> gFactory{nullptr};

bool HasValueNames(const ParameterDescriptor& descriptor) {
    const int32_t kind = descriptor.mKind;
    return (kind == kParamKindSwitch || kind == kParamKindList || kind == kParamKindChoice) &&
           !descriptor.mValueNames.empty();
}

// The entry of value names for value, or none when the value lies outside the
// named values (or is not a number).
const std::vector<std::string>* ValueNameEntry(const ParameterDescriptor& descriptor, float value) {
    // Any offset in (-1, size) picks an entry by truncation toward zero, so -0.5 and 0.9 both
    // select entry 0. With minimum 0 and three entries, 2.7 selects entry 2 and 3.0 selects none.
    const double offset = static_cast<double>(value) - static_cast<double>(descriptor.mMinimum);
    if (!std::isfinite(offset) || offset <= -1.0 || offset >= static_cast<double>(descriptor.mValueNames.size())) {
        return nullptr;
    }
    const size_t i = static_cast<size_t>(std::trunc(offset));  // truncation toward zero
    const std::vector<std::string>& entry = descriptor.mValueNames[i];
    // An entry without alternatives, such as one from a text of only ';', counts as unnamed.
    return entry.empty() ? nullptr : &entry;
}

}  // namespace

HVWPluginMetaClass::HVWPluginMetaClass(ParameterFilter filter)
    : mParameters(), mFilter(filter), mUnits(std::begin(kKindUnits), std::end(kKindUnits)) {}

HVWPluginMetaClass::~HVWPluginMetaClass() = default;

std::string HVWPluginMetaClass::GetManufacturer() { return "Halvane Audio Works"; }

bool HVWPluginMetaClass::SupportsSideChain() { return false; }

bool HVWPluginMetaClass::ParametersRepresentCompleteState() { return false; }

int32_t HVWPluginMetaClass::GetNumParameters() { return static_cast<int32_t>(mParameters.size()); }

const ParameterDescriptor* HVWPluginMetaClass::GetParameter(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= mParameters.size()) {
        return nullptr;
    }
    return &mParameters[static_cast<size_t>(index)];
}

const ParameterDescriptor* HVWPluginMetaClass::GetParameterById(int32_t id) {
    for (const ParameterDescriptor& descriptor : mParameters) {
        if (descriptor.mId == id) {
            return &descriptor;
        }
    }
    return nullptr;
}

int32_t HVWPluginMetaClass::GetParameterIndex(int32_t id) {
    const ParameterDescriptor* descriptor = GetParameterById(id);
    return descriptor != nullptr ? descriptor->mIndex : -1;
}

std::string HVWPluginMetaClass::GetParameterUnit(int32_t index) {
    const ParameterDescriptor* descriptor = GetParameter(index);
    if (descriptor == nullptr) {
        return std::string();
    }
    // A descriptor's own label wins over its kind's unit; a kind outside the table gets no unit.
    if (!descriptor->mLabel.empty()) {
        return descriptor->mLabel;
    }
    const int32_t kind = descriptor->mKind;
    return kind >= 0 && static_cast<size_t>(kind) < mUnits.size() ? mUnits[static_cast<size_t>(kind)] : std::string();
}

void HVWPluginMetaClass::AddParameter(const ParameterDescriptor& descriptor) {
    // A filtered-out descriptor, or one whose id is already present, is dropped silently; the
    // first descriptor added keeps the id.
    if (mFilter != nullptr && !mFilter(descriptor)) {
        return;
    }
    if (GetParameterById(descriptor.mId) != nullptr) {
        return;
    }
    mParameters.push_back(descriptor);
    ParameterDescriptor& added = mParameters.back();
    // mIndex equals the position in mParameters, so GetParameter(d->mIndex) returns d.
    added.mIndex = static_cast<int32_t>(mParameters.size() - 1);
    if (added.mKind == kParamKindSwitch && added.mValueNameTexts.empty()) {
        added.mValueNameTexts.push_back("Off;0");
        added.mValueNameTexts.push_back("On;1");
    }
    BuildValueNames(added);
}

void HVWPluginMetaClass::BuildValueNames(ParameterDescriptor& descriptor) {
    // "Off;0" gives the entry {"", "0", "", "Off"}: the one-character form at index 1, the
    // three-character form at index 3. The text "Lo;Hi" keeps only "Hi", at index 2.
    descriptor.mValueNames.assign(descriptor.mValueNameTexts.size(), {});
    for (size_t i = 0; i < descriptor.mValueNameTexts.size(); ++i) {
        size_t start = 0;
        const std::string& text = descriptor.mValueNameTexts[i];
        std::vector<std::string>& entry = descriptor.mValueNames[i];
        // Split at ';' without empty alternatives; each goes to the position
        // of its length, the later of two equally long ones winning.
        while (start <= text.size()) {
            size_t end = text.find(';', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const size_t length = end - start;
            if (length > 0) {
                if (entry.size() <= length) {
                    entry.resize(length + 1);
                }
                entry[length] = text.substr(start, length);
            }
            start = end + 1;
        }
    }
}

std::string HVWPluginMetaClass::FormatNumber(const ParameterDescriptor& descriptor, float value) {
    switch (descriptor.mKind) {
        case kParamKindFrequency: {
            // Values whose thousands exceed 1 are shown as rounded whole thousands: 2499 gives
            // 2.499, floor(2.999) = 2, so "2k". A value of 500 gives 0.5 and is formatted with no
            // decimals.
            const double thousands = static_cast<double>(value) * static_cast<double>(0.001f);
            if (thousands > 1.0) {
                return FormatFixed(std::floor(thousands + 0.5), 0) + "k";
            }
            return FormatFixed(value, 0);
        }
        case kParamKindFactor:
        // Factor and octave kinds get two decimals; all other kinds get one.
        case kParamKindOctaves: return FormatFixed(value, 2);
        default: return FormatFixed(value, 1);
    }
}

std::string HVWPluginMetaClass::FormatParameterValue(int32_t index, float value, int32_t maxLength) {
    const ParameterDescriptor* descriptor = GetParameter(index);
    if (descriptor == nullptr) {
        return std::string();
    }
    const bool limited = maxLength >= 0;
    if (HasValueNames(*descriptor)) {
        // A value without a name of its own is shown as a number (below).
        if (const std::vector<std::string>* entry = ValueNameEntry(*descriptor, value)) {
            // Starts at the limit, or at the longest alternative when unlimited, and walks down to
            // length 2, taking the first non-empty alternative; when none is found the longest is
            // kept. With {"", "0", "", "Off"} and limit 2, index 2 is empty, so "Off" is kept and
            // cut to "Of". A limited result is always resized to exactly maxLength, padded with
            // zero characters when shorter.
            const int32_t last = static_cast<int32_t>(entry->size()) - 1;
            const int32_t from = limited ? std::min(maxLength, last) : last;
            std::string text = entry->back();
            for (int32_t position = from; position >= 2; --position) {
                if (!(*entry)[static_cast<size_t>(position)].empty()) {
                    text = (*entry)[static_cast<size_t>(position)];
                    break;
                }
            }
            if (limited) {
                text.resize(static_cast<size_t>(maxLength), '\0');
            }
            return text;
        }
    }
    std::string text = FormatNumber(*descriptor, value);
    // A number longer than the limit becomes "*", or an empty text for limit 0.
    if (limited && text.size() > static_cast<size_t>(maxLength)) {
        text = maxLength == 0 ? std::string() : std::string("*");
    }
    return text;
}

std::string HVWPluginMetaClass::FormatParameterValueWithUnit(int32_t index, float value, int32_t maxLength) {
    const std::string text = FormatParameterValue(index, value, maxLength);
    const std::string unit = GetParameterUnit(index);
    if (unit.empty()) {
        return text;
    }
    // Text "12.5" with unit "dB": limit 7 gives "12.5 dB", limit 6 leaves no room for the space
    // and gives "12.5dB", and limit 5 drops the unit.
    const size_t together = text.size() + unit.size();
    if (maxLength < 0 || static_cast<size_t>(maxLength) >= together + 1) {
        return text + " " + unit;
    }
    if (static_cast<size_t>(maxLength) == together) {
        return text + unit;
    }
    return text;
}

bool HVWPluginMetaClass::GetHostMeters(std::vector<HostMeterRecord>* meters) {
    // Reports no host meters, emptying the list when one is given.
    if (meters != nullptr) {
        meters->clear();
    }
    return false;
}

void HVWPluginMetaClass::ParseFactoryPrograms(std::vector<std::string>& names) {
    names.clear();
    const char* text = GetFactoryProgramsText();
    if (text == nullptr) {
        return;
    }
    const std::string editionName = GetName();
    // Lines are skipped until the header for this edition's name. After it, each program open tag
    // adds its name attribute, and reading skips to the matching close tag before the next open
    // tag is sought. Without factory text or a matching header, names stays empty.
    ProgramsLineReader reader(text);
    std::string line;
    bool headerFound = false;
    while (!headerFound && reader.NextLine(line)) {
        headerFound = IsProgramsHeader(line, editionName);
    }
    while (headerFound && reader.NextLine(line)) {
        if (line.find(kProgramOpenTag) == std::string::npos) {
            continue;
        }
        names.push_back(GetAttributeValue(line, "name"));
        while (reader.NextLine(line) && line.find(kProgramCloseTag) == std::string::npos) {
        }
    }
}

std::string HVWPluginMetaClass::GetMetaClassName() {
    const char* mangled = typeid(*this).name();
    int status = -1;
    // __cxa_demangle returns a malloc'd buffer, so the unique_ptr frees it with free; when
    // demangling fails, the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

std::string HVWPluginMetaClass::GetDescription() {
    // Appended piece by piece (also keeps GCC 12 from a false -Wrestrict).
    std::string text = "Name = ";
    text += GetProductName();
    text += ";Version = ";
    text += GetVersion();
    text += ";IOConfigs = ";
    std::vector<IOConfig> configs;
    GetIOConfigurations(configs);
    // Each configuration appends "/inputs,outputs"; two configurations give, for example,
    // "/1,1/2,2".
    for (const IOConfig& config : configs) {
        text += '/';
        text += std::to_string(config.inputs);
        text += ',';
        text += std::to_string(config.outputs);
    }
    text += ";SupportsSidechain = ";
    text += SupportsSideChain() ? '1' : '0';
    text += ";NumberOfPrograms = ";
    text += std::to_string(GetNumPrograms());
    text += ";NumberOfParameters = ";
    text += std::to_string(GetNumParameters());
    text += ";ParametersRepresentCompleteState = ";
    text += ParametersRepresentCompleteState() ? '1' : '0';
    text += ";metaclass = ";
    text += GetMetaClassName();
    return text;
}

void HVWPluginMetaClass::SetFactory(PluginMetaClassFactory factory) { gFactory.store(factory); }

void HVWPluginMetaClass::AcquireInstance() {
    // Hosts may open instances on two threads at once: one lock orders the
    // count and the creation so that exactly one instance is made.
    std::lock_guard<std::mutex> lock(SingletonMutex());
    // The factory runs only on the step from zero to one. A null result throws ResAlloc before the
    // count rises, so a later acquire tries again.
    if (gReferenceCount.load() == 0) {
        const PluginMetaClassFactory factory = gFactory.load();
        HVWPluginMetaClass* instance = factory != nullptr ? factory() : nullptr;
        if (instance == nullptr) {
            APPFRAME_THROW(AppFrame::ResAlloc);
        }
        gInstance.store(instance);
    }
    gReferenceCount.fetch_add(1);
}

// Read without the lock; the pointer stays valid only while the caller holds a reference, since
// the last release deletes it.
HVWPluginMetaClass* HVWPluginMetaClass::GetInstance() { return gInstance.load(); }

void HVWPluginMetaClass::ReleaseInstance() {
    std::lock_guard<std::mutex> lock(SingletonMutex());
    // A release at zero is ignored rather than driving the count negative. The release that takes
    // the count from one to zero deletes the instance and clears the pointer.
    if (gReferenceCount.load() == 0) {
        return;
    }
    if (gReferenceCount.fetch_sub(1) == 1) {
        delete gInstance.exchange(nullptr);
    }
}

int32_t HVWPluginMetaClass::GetReferenceCount() { return gReferenceCount.load(); }
