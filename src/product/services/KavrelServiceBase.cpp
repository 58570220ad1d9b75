/*
 * Gives the core to services, and throws when SetCore has not been called first.
 */
#include "product/services/KavrelServiceBase.h"

#include "framework/serialization/ThrowingCheck.h"

Kavrel* KavrelServiceBase::GetCore() const {
    // The check fails when mCore is still null, and it then throws instead of returning it.
    ThrowingCheck check(&mCore, KVL_CHECK_TEXT("mCore", "KavrelService", 42));
    if (check.Failed()) {
        check << "KavrelServiceBase::GetCore: the core has not be set";
        check.Throw();
    }
    return mCore;
}
