#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <variant>

namespace kuvo {

// A running watch on one folder; destroying it ends the watch.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
};

// Watches on folders: `changed` runs on the main thread when a file in the folder is created, written
// and closed, moved in or out, or deleted.
class FolderWatches {
public:
    virtual ~FolderWatches() = default;
    // The watch, or the system's text for why the folder could not be watched.
    virtual std::variant<std::unique_ptr<FolderWatch>, QString> watch(const QString& folder,
                                                                      std::function<void()> changed) = 0;
};

} // namespace kuvo
