/*
 * Ties each watch's lifetime to an entry in a callback map keyed by folder: watch() stores the
 * callback, change() runs it, and destroying the returned object removes it. The watches keep a
 * reference to this object, so it must outlive them.
 */
#pragma once

#include "Platform/FolderWatches.h"

#include <QHash>
#include <memory>

namespace kuvo {

// Watches that report only when the test says a folder changed; `failure` makes the next ones fail.
class FakeFolderWatches : public FolderWatches {
public:
    QString failure;
    int created = 0;

    std::variant<std::unique_ptr<FolderWatch>, QString> watch(const QString& folder,
                                                              std::function<void()> changed) override {
        // Returns before anything is counted or stored, so `created` counts successful watches
        // only.
        if (!failure.isEmpty()) return failure;
        ++created;
        auto watch = std::make_unique<Watch>(*this, folder);
        callbacks_[folder] = std::move(changed);
        return std::unique_ptr<FolderWatch>(std::move(watch));
    }
    bool isWatching(const QString& folder) const { return callbacks_.contains(folder); }
    void change(const QString& folder) {
        // A folder without an entry is ignored, so a change after its watch has ended does
        // nothing.
        if (auto found = callbacks_.find(folder); found != callbacks_.end()) {
            auto callback = *found; // the callback may end the watch
            callback();
        }
    }

private:
    class Watch : public FolderWatch {
    public:
        Watch(FakeFolderWatches& owner, QString folder) : owner_(owner), folder_(std::move(folder)) {}
        ~Watch() override { owner_.callbacks_.remove(folder_); }

    private:
        FakeFolderWatches& owner_;
        QString folder_;
    };
    QHash<QString, std::function<void()>> callbacks_;
};

} // namespace kuvo
