#pragma once

#include "Features/Clipboard/ClipboardStore.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

// A history store that touches no file: it records the snapshots it is handed and holds the load until the
// test delivers what the disk "had". The worker thread of the real store stays idle.
class FakeClipboardStore : public ClipboardStore {
public:
    FakeClipboardStore(const QString& directory, SecretStore& secrets, const Clock& clock)
        : ClipboardStore(directory, secrets, clock) {}

    void save(Snapshot snapshot) override { saved.push_back(std::move(snapshot)); }
    void load(bool persist, std::function<void(std::vector<ClipItem>)> completion) override {
        ++loads;
        loadPersist = persist;
        pendingLoad = std::move(completion);
    }
    void saveOver(bool persist, std::function<Snapshot(std::vector<ClipItem>)> build) override {
        overPersist = persist;
        pendingOver = std::move(build);
    }
    bool flush(double timeout) override {
        flushes.push_back(timeout);
        return true;
    }
    bool finishForQuit() override {
        ++quitFinishes;
        return true;
    }
    QStringList unreadableFiles() const override { return unreadable; }
    void setOnSetAside(std::function<void()> handler) override { onSetAside = std::move(handler); }

    // Runs the held load completion as the store would on the main thread.
    void deliver(std::vector<ClipItem> entries) {
        auto completion = std::move(pendingLoad);
        pendingLoad = nullptr;
        completion(std::move(entries));
    }

    std::vector<Snapshot> saved;
    std::vector<double> flushes;
    QStringList unreadable;
    int loads = 0;
    int quitFinishes = 0;
    bool loadPersist = false;
    std::function<void(std::vector<ClipItem>)> pendingLoad;
    std::function<void()> onSetAside;
    std::optional<bool> overPersist;
    std::function<Snapshot(std::vector<ClipItem>)> pendingOver;
};

} // namespace kuvo
