#pragma once

#include "Platform/Updates.h"

#include <QStringList>

namespace kuvo {

// Answers every fetch at once with `feed`; records the pages opened.
class FakeUpdates : public Updates {
public:
    std::optional<QByteArray> feed;
    QStringList fetched;
    QStringList opened;

    void fetch(const QString& feedAddress, std::function<void(std::optional<QByteArray>)> done) override {
        fetched << feedAddress;
        done(feed);
    }
    bool openPage(const QString& address) override {
        opened << address;
        return true;
    }
};

} // namespace kuvo
