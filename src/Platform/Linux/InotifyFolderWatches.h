#pragma once

#include "Platform/FolderWatches.h"

namespace kuvo {

// inotify on the folder itself (not its files), so a snapshot replaced by a rename is seen as well as one
// written in place.
class InotifyFolderWatches : public FolderWatches {
public:
    std::variant<std::unique_ptr<FolderWatch>, QString> watch(const QString& folder,
                                                              std::function<void()> changed) override;
};

} // namespace kuvo
