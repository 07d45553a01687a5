#pragma once

#include "Features/Clipboard/ClipItem.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUuid>
#include <vector>

namespace kuvo {

// The history panel's search: an entry matches when its description, lower-cased, contains the typed
// term. Each entry's lower-cased, composed description is kept as UTF-8 by id (the content under one id
// never changes), so a keystroke over texts of up to 20000 characters only scans bytes.
class ClipboardSearch {
public:
    // The entry's description lower-cased (locale-independent) and composed, so that precomposed and
    // decomposed accents match, in UTF-8.
    static QByteArray key(const ClipItem& item);
    // The search typed, trimmed of blanks and tabs (not line breaks), in the same form; empty matches all.
    static QByteArray term(const QString& query);
    static bool contains(const QByteArray& key, const QByteArray& term);

    // Makes the keys of `all` ready, reusing those already made, and forgets the entries not in it.
    void prepare(const std::vector<ClipItem>& all);
    // The indices into the list last prepared whose key contains `term`, in order.
    std::vector<std::size_t> matching(const QByteArray& term) const;
    // The keys of the list last prepared, in its order.
    const std::vector<QByteArray>& keys() const { return ordered_; }

private:
    QHash<QUuid, QByteArray> byId_;
    std::vector<QByteArray> ordered_;
};

} // namespace kuvo
