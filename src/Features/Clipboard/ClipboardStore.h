#pragma once

#include "Features/Clipboard/ClipItem.h"
#include "Platform/SecretStore.h"
#include "Platform/SerialWorkQueue.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class Clock;

// The single owner of the history files: sealed lists and images, the legacy plain layout it still reads
// and migrates, and files set aside because they do not open. All file and keychain work runs in order on
// one serial work queue; results and the set-aside notice come back on the thread that owns the store.
// Without a key nothing is written: the history stays in memory and `memoryOnly` says so, until the
// keychain comes up and `keychainReturned` asks the module to load and save again. What could not be read
// (a list, an old-format file, an image) is set aside, never deleted; temporary files of writes killed
// half-way are removed at start.
class ClipboardStore : public QObject {
    Q_OBJECT
public:
    struct Snapshot {
        std::vector<ClipItem> pins;
        std::optional<std::vector<ClipItem>> history; // nothing when the history is not persisted
    };

    // How long the store's end waits for work still queued, once the keychain can no longer hold it up.
    static constexpr std::chrono::milliseconds closingBound{1000};
    // How long a quit waits on a keychain that does not answer.
    static constexpr std::chrono::milliseconds keychainQuitBound{400};

    static SecretItem keyItem();
    static QString defaultDirectory();

    ClipboardStore(QString directory, SecretStore& secrets, const Clock& clock, QObject* parent = nullptr);
    // A keychain call in progress is cancelled and none starts after; the work left gets `closingBound`.
    ~ClipboardStore() override;

    const QString& directory() const { return directory_; }

    // The module's side of the store; virtual so the hand-off can be tested against a fake.
    virtual void save(Snapshot snapshot);
    virtual void load(bool persist, std::function<void(std::vector<ClipItem>)> completion);
    // Reads what is on disk, lets `build` combine it with what is in memory, and writes the result; for a
    // quit that comes before the load has finished.
    virtual void saveOver(bool persist, std::function<Snapshot(std::vector<ClipItem> loaded)> build);
    // Waits at most `timeout` seconds for the work queued so far; true when it all finished in time.
    virtual bool flush(double timeout);
    // For a quit: the work queued so far gets `keychainQuitBound`; then no keychain call is waited on any
    // more (one in progress is cancelled, none starts), and what needs no keychain gets `closingBound`.
    // True when it all finished.
    virtual bool finishForQuit();
    virtual QStringList unreadableFiles() const;
    void deleteUnreadable();
    virtual void setOnSetAside(std::function<void()> handler) { onSetAside_ = std::move(handler); }
    bool memoryOnly() const;

Q_SIGNALS:
    void memoryOnlyChanged(bool memoryOnly);
    // The keychain failed before and has come up since: a load now reads the sealed history, and a save
    // writes it.
    void keychainReturned();

private:
    class Worker;
    struct Notices;
    // Runs `work` on the queue; what it noticed comes back on this thread.
    void enqueue(std::function<void(Worker&)> work);
    void announce(const Notices& notices);
    void keychainAppeared();

    const QString directory_;
    SecretStore& secrets_;
    std::shared_ptr<Worker> worker_; // shared with the jobs, which may outlive the store
    std::function<void()> onSetAside_;
    SerialWorkQueue queue_;
};

} // namespace kuvo
