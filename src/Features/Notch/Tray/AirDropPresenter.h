#pragma once

#include <QList>
#include <QUrl>
#include <functional>

namespace kuvo {

// Sending files by AirDrop from the notch. This desktop has no such service, so a send of files that
// exist says so; one of files that are all gone says that instead. The notices are the program's toasts.
class AirDropPresenter {
public:
    static constexpr double noticeSeconds = 1.6;
    // (text, symbol, seconds): the shared toast unless replaced.
    using Notice = std::function<void(const QString&, const QString&, double)>;

    explicit AirDropPresenter(Notice notice = {});

    void send(const QList<QUrl>& urls);

private:
    Notice notice_;
};

} // namespace kuvo
