#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace kuvo {

// Reads the update feed. It only reads: nothing is ever downloaded or run from what the feed names.
class Updates {
public:
    virtual ~Updates() = default;
    // Calls `done` on the main thread with the feed's bytes, or none when it could not be read.
    virtual void fetch(const QString& feedAddress, std::function<void(std::optional<QByteArray>)> done) = 0;
    // Opens a release's notes web page (https: or http: only) in the user's browser; false otherwise.
    virtual bool openPage(const QString& address) = 0;
};

} // namespace kuvo
