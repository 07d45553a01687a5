/*
 * Answers a request to send with one of two notices, depending on whether at least one of the URLs
 * names an existing file.
 */
#include "Features/Notch/Tray/AirDropPresenter.h"

#include "Features/Notch/Tray/ShelfStore.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcAirDrop, "com.kelvorand.kuvo.control.airdrop")

AirDropPresenter::AirDropPresenter(bool available, Notice notice)
    : available_(available), notice_(std::move(notice)) {
    // Calling an empty std::function throws, so the toast fills in here and send can call notice_
    // without a check.
    if (!notice_)
        notice_ = [](const QString& text, const QString& symbol, double seconds) {
            Toast::show(text, symbol, seconds);
        };
}

void AirDropPresenter::send(const QList<QUrl>& urls) {
    bool anyExists = false;
    for (const QUrl& url : urls) {
        const auto path = ShelfStore::pathOf(url);
        // One existing file is enough. An empty list, or one of links only, ends in the notice
        // about unreadable files.
        if (path && QFileInfo::exists(*path)) anyExists = true;
    }
    if (!anyExists) {
        qCInfo(lcAirDrop) << "no file to send";
        notice_(T("Couldn't read those files"), QStringLiteral("exclamationmark.triangle.fill"),
                noticeSeconds);
        return;
    }
    qCInfo(lcAirDrop) << "no sharing service";
    notice_(T("AirDrop isn't available"), QStringLiteral("airplane.slash"), noticeSeconds);
}

} // namespace kuvo
