#pragma once
// A service that does nothing; it fills the second place of two-entry lists.

#include "product/services/KavrelService.h"
#include "product/services/KavrelServiceClient.h"

class DummyService : public KavrelService<DummyService, true, KavrelServiceClient<DummyService>> {
public:
    static constexpr const char* kName = "DummyService";
    const char* GetName() const override { return kName; }
};
