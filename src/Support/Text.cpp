#include "Support/Text.h"

#include "Support/CountText.h"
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

// An English interface has an empty table: only a translated one can miss a text.
void noteMissed(const StringCatalog::Table& table, const QString& wanted) {
    if (table.isEmpty()) return;
    if (QStringList* missed = missedTexts().load()) {
        const QMutexLocker lock(&missedTextsMutex());
        if (!missed->contains(wanted)) missed->append(wanted);
    }
}

} // namespace

QString T(const LocalizedText& text, const std::optional<QString>& key) {
    const StringCatalog::Table& table = StringCatalog::shared().table();
    const QString& wanted = key ? *key : text.templ;
    const auto found = table.constFind(wanted);
    if (found == table.constEnd()) noteMissed(table, wanted);
    return LocalizedText::format(found != table.constEnd() ? *found : text.templ, text.arguments);
}

QString T(const LocalizedText& text, std::int64_t count) {
    const StringCatalog& catalog = StringCatalog::shared();
    const auto forms = catalog.plurals().constFind(text.templ);
    if (forms == catalog.plurals().constEnd()) return T(text);
    // The three languages agree: one thing is "one", none or several are "other".
    return LocalizedText::format(count == 1 ? forms->one : forms->other, text.arguments);
}

void setMissedTextsForTesting(QStringList* missed) {
    missedTexts().store(missed);
}

} // namespace kuvo
