#include "Support/Text.h"

#include "Support/StringCatalog.h"

#include <QMutex>
#include <QStringList>
#include <atomic>

namespace kuvo {

namespace {

std::atomic<QStringList*>& missedTexts() {
    static std::atomic<QStringList*> missed{nullptr};
    return missed;
}

QMutex& missedTextsMutex() {
    static QMutex mutex;
    return mutex;
}

} // namespace

QString T(const LocalizedText& text, const std::optional<QString>& key) {
    const StringCatalog::Table& table = StringCatalog::shared().table();
    const QString& wanted = key ? *key : text.templ;
    const auto found = table.constFind(wanted);
    // An English interface has an empty table: only a translated one can miss a text.
    if (found == table.constEnd() && !table.isEmpty()) {
        if (QStringList* missed = missedTexts().load()) {
            const QMutexLocker lock(&missedTextsMutex());
            if (!missed->contains(wanted)) missed->append(wanted);
        }
    }
    return LocalizedText::format(found != table.constEnd() ? *found : text.templ, text.arguments);
}

void setMissedTextsForTesting(QStringList* missed) {
    missedTexts().store(missed);
}

} // namespace kuvo
