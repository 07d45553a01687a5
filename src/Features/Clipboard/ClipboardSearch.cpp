/*
 * Finds clipboard entries by comparing bytes. prepare runs first on the current list, because the
 * indices that matching returns are positions in it. key and term put both sides through the same
 * lower-casing, composition and UTF-8 steps; without that, equal text could differ in bytes.
 */
#include "Features/Clipboard/ClipboardSearch.h"

#include <cstring>

namespace kuvo {
namespace {

// Unicode space separators and the tab, not line breaks.
bool searchBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QByteArray ClipboardSearch::key(const ClipItem& item) {
    return item.text().toLower().normalized(QString::NormalizationForm_C).toUtf8();
}

QByteArray ClipboardSearch::term(const QString& query) {
    qsizetype start = 0;
    qsizetype end = query.size();
    // The range is tested before the character is read, so a query of blanks only ends as an empty
    // term.
    while (start < end && searchBlank(query[start]))
        ++start;
    while (end > start && searchBlank(query[end - 1]))
        --end;
    return query.mid(start, end - start).toLower().normalized(QString::NormalizationForm_C).toUtf8();
}

bool ClipboardSearch::contains(const QByteArray& key, const QByteArray& term) {
    // Whole UTF-8 sequences never match inside another, so a byte match is a character match.
    return term.isEmpty() || ::memmem(key.constData(), std::size_t(key.size()), term.constData(),
                                      std::size_t(term.size())) != nullptr;
}

void ClipboardSearch::prepare(const std::vector<ClipItem>& all) {
    // A second hash replaces the old one to forget absent ids: with A and B cached and B and C
    // given, B's key is reused, C's is made and A's goes.
    QHash<QUuid, QByteArray> byId;
    byId.reserve(qsizetype(all.size()));
    ordered_.clear();
    ordered_.reserve(all.size());
    for (const ClipItem& item : all) {
        const auto known = byId_.constFind(item.id);
        const QByteArray made = known != byId_.cend() ? *known : key(item);
        byId.insert(item.id, made);
        ordered_.push_back(made);
    }
    byId_ = std::move(byId);
}

std::vector<std::size_t> ClipboardSearch::matching(const QByteArray& term) const {
    std::vector<std::size_t> result;
    result.reserve(ordered_.size());
    for (std::size_t index = 0; index < ordered_.size(); ++index)
        if (contains(ordered_[index], term)) result.push_back(index);
    return result;
}

} // namespace kuvo
