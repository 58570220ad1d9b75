#pragma once
// The link through which a frame reads a service of type T: registering it with
// the service switches the service's processing gate on (while active) or off.
//
// Threads: GUI thread only (constructed and destroyed with the editor's frames).
// Ownership: the client owns nothing. When the service is destroyed first, it
// detaches its clients, which then answer a null service and touch nothing.

#include "product/services/ServiceList.h"

template <class T>
class KavrelServiceClient {
public:
    explicit KavrelServiceClient(ServiceList& list) : mList(&list), mService(list.GetService<T>()) {
        if (mService != nullptr) {
            mService->AddClient(this);
        }
    }
    virtual ~KavrelServiceClient() {
        if (mService != nullptr) {
            mService->RemoveClient(this);
        }
    }
    KavrelServiceClient(const KavrelServiceClient&) = delete;
    KavrelServiceClient& operator=(const KavrelServiceClient&) = delete;

    ServiceList* GetServiceList() const { return mList; }
    // The service, or null when the list has none of type T or it is gone.
    T* GetService() const { return mService; }
    bool IsActive() const { return mActive; }
    void SetActive(bool active) {
        mActive = active;
        if (mService != nullptr) {
            mService->ClientsChanged();
        }
    }

private:
    friend T;
    template <class, bool, class>
    friend class KavrelService;
    void DetachFromService() { mService = nullptr; }

    ServiceList* mList;
    T* mService;
    bool mActive = true;
};
