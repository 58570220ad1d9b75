#pragma once
// KavrelService<T, processesAudio, Client>: a service with a client list and the
// processing gate that its clients switch.
//
// The gate: with clients registered, process while at least one is active; with
// none, process as the last clients wanted when they left (true at first).
//
// Threads: clients are added, removed and switched on the GUI thread; the gate is
// read on the audio thread. The GUI side recomputes the answer after every change
// and publishes it in one atomic flag, so the audio thread never walks the list
// that the GUI thread changes.

#include <algorithm>
#include <atomic>
#include <vector>

#include "product/services/KavrelServiceBase.h"

template <class T, bool processesAudio, class Client>
class KavrelService : public KavrelServiceBase {
public:
    using ClientType = Client;
    // What IsProcessingAudio answers, known to the compiler (the service list's audio feed).
    static constexpr bool kProcessesAudio = processesAudio;

    KavrelService() : KavrelServiceBase(processesAudio) {}
    ~KavrelService() override {
        // Clients that outlive the service forget it, so they never reach freed memory.
        for (Client* client : mClients) {
            client->DetachFromService();
        }
    }

    // Audio thread: the processing gate.
    bool ShouldProcess() const { return mShouldProcess.load(std::memory_order_acquire); }

    // GUI thread: registers a client (once; an earlier entry of it is dropped).
    void AddClient(Client* client) {
        RemoveEntries(client);
        mClients.push_back(client);
        ClientsChanged();
    }
    // GUI thread: the leaving client's wish, with those of the others, decides
    // whether the service goes on processing once the list is empty.
    void RemoveClient(Client* client) {
        mProcessWhenNoClients = AnyActive();
        RemoveEntries(client);
        ClientsChanged();
    }
    // GUI thread: recomputes the gate after a client's active flag changed.
    void ClientsChanged() {
        const bool process = mClients.empty() ? mProcessWhenNoClients : AnyActive();
        mShouldProcess.store(process, std::memory_order_release);
    }
    const std::vector<Client*>& GetClients() const { return mClients; }
    bool GetProcessWhenNoClients() const { return mProcessWhenNoClients; }

private:
    bool AnyActive() const {
        return std::any_of(mClients.begin(), mClients.end(), [](const Client* c) { return c->IsActive(); });
    }
    void RemoveEntries(Client* client) {
        mClients.erase(std::remove(mClients.begin(), mClients.end(), client), mClients.end());
    }

    std::vector<Client*> mClients;
    bool mProcessWhenNoClients = true;
    std::atomic<bool> mShouldProcess{true};
};
