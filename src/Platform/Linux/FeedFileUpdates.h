#pragma once

#include "Platform/Updates.h"

namespace kuvo {

// Reads a feed kept in a local file (a path or a file: address). Network feeds are not read.
class FeedFileUpdates : public Updates {
public:
    void fetch(const QString& feedAddress, std::function<void(std::optional<QByteArray>)> done) override;
    bool openPage(const QString& address) override;
};

} // namespace kuvo
