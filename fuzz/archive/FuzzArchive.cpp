// Feeds arbitrary bytes to the XML archive reader and reads a small object
// graph from them. Any archive exception is a correct answer; a crash, a leak,
// undefined behaviour or an out-of-memory is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include "FuzzGraph.h"
#include "framework/serialization/XMLArchive.h"

namespace {

// Objects created through the factory belong to the reader; collect them once.
void CollectLinks(Serialization::Serializable* object, std::set<Serialization::Serializable*>& owned) {
    while (object != nullptr && owned.insert(object).second) object = static_cast<FuzzGraph::Link*>(object)->mNext;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Serialization::ObjectFactory factory = FuzzGraph::MakeFactory();
    const char* text = reinterpret_cast<const char*>(data);
    FuzzGraph::Settings settings;
    std::set<Serialization::Serializable*> owned;
    try {
        Serialization::XMLArchive archive(text, size, &factory);
        (void)archive.GetArchiveType();
        archive.BeginRead();
        (void)archive.HasAttribute("");
        if (archive.EnterPath({"settings", "head"})) archive.LeavePath(2);
        try {
            (void)archive.GetObjectTypeById(1);
        } catch (const Tarn::Exception&) {
        }
        try {
            settings.ReadObject(archive, "settings");
        } catch (const Tarn::Exception&) {
        }
        CollectLinks(settings.mHead.mNext, owned);
        // Loose reads at the root as well.
        try {
            (void)archive.ReadStringOr("label", "");
            (void)archive.ReadIntOr("count", 0);
            std::vector<double> curve;
            if (archive.HasAttribute("curve")) archive.ReadDoubleVector("curve", curve);
        } catch (const Tarn::Exception&) {
        }
    } catch (const Tarn::Exception&) {
    }
    CollectLinks(settings.mHead.mNext, owned);
    for (Serialization::Serializable* object : owned) delete object;
    return 0;
}
