#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace kuvo {

// The kernel's uevents for the power_supply subsystem, read from a netlink socket. Where the socket
// cannot be opened no event ever comes.
class PowerSupplyEvents : public QObject {
    Q_OBJECT
public:
    explicit PowerSupplyEvents(QObject* parent = nullptr);
    ~PowerSupplyEvents() override;

    bool isListening() const { return fd_ >= 0; }

Q_SIGNALS:
    void changed();

private:
    void readEvents();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace kuvo
