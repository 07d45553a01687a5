#pragma once

#include "Platform/SingleInstance.h"

#include <QDBusConnection>
#include <QString>

namespace kuvo {

// The running copy is whoever owns the well-known name on the session bus; it answers `Reopen` on its
// object. The name is requested without queueing, so a copy that loses the race owns nothing and never
// inherits the name later. Destroying the object gives the name up; the bus does so when the process ends.
class DBusSingleInstance final : public SingleInstance {
    Q_OBJECT
public:
    static constexpr const char* serviceName = "com.kelvorand.kuvo.control";
    static constexpr const char* objectPath = "/com/kelvorand/kuvo/control";
    static constexpr const char* interfaceName = "com.kelvorand.kuvo.control";

    // On the process's session bus.
    explicit DBusSingleInstance(QObject* parent = nullptr);
    // On a given connection; the caller keeps it open for this object's life.
    explicit DBusSingleInstance(QDBusConnection connection, QObject* parent = nullptr);
    ~DBusSingleInstance() override;

    bool isAvailable() const override;
    bool otherCopyRunning() const override;
    // `finished` runs on this object's thread, from the event loop, never inside this call. It is dropped
    // without running when this object is destroyed first.
    void reopenOtherCopy(std::function<void(bool delivered)> finished) override;
    // Runs a nested event loop while it waits: meant for start-up, before any window or menu exists.
    // Without a bus nothing can hold the name, so it answers true.
    bool waitUntilReleased(std::chrono::milliseconds bound) override;
    bool claim() override;

private:
    QDBusConnection connection_;
    bool claimed_ = false;
};

} // namespace kuvo
