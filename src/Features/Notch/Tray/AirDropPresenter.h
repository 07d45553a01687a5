#pragma once

#include <QList>
#include <QUrl>
#include <functional>

namespace kuvo {

// Sending files by AirDrop from the notch. Where the platform has no sharing service the tray offers no
// way to send, and a send that still comes (of files that exist) says it is not available; one of files
// that are all gone says that instead. The notices are the program's toasts.
class AirDropPresenter {
public:
    static constexpr double noticeSeconds = 1.6;
    // (text, symbol, seconds): the shared toast unless replaced.
    using Notice = std::function<void(const QString&, const QString&, double)>;

    explicit AirDropPresenter(bool available, Notice notice = {});

    // Whether the platform can send files to nearby devices, so the tray offers it.
    bool isAvailable() const { return available_; }
    void send(const QList<QUrl>& urls);

private:
    bool available_;
    Notice notice_;
};

} // namespace kuvo
