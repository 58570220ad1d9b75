/*
 * Installs a factory that makes counted fake meta classes, each named from a process-wide string
 * read at creation, so a later rename affects only classes made afterwards.
 */
#include "FakeMetaClass.h"

std::atomic<int> FakeMetaClass::sLiveCount{0};

namespace {

std::string& FactoryName() {
    static std::string name;
    return name;
}

class CountedFakeMetaClass : public FakeMetaClass {
public:
    CountedFakeMetaClass() { ++sLiveCount; }
    ~CountedFakeMetaClass() override { --sLiveCount; }
};

HVWPluginMetaClass* MakeFake() {
    auto* meta = new CountedFakeMetaClass();
    meta->mName = FactoryName();
    return meta;
}

}  // namespace

void InstallFakeMetaClassFactory(const std::string& name) {
    FactoryName() = name;
    HVWPluginMetaClass::SetFactory(&MakeFake);
}

void ReleaseAllMetaClassReferences() {
    // Releases one reference per pass until the count is zero, whatever number the tests left.
    while (HVWPluginMetaClass::GetReferenceCount() > 0) {
        HVWPluginMetaClass::ReleaseInstance();
    }
}
