#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace kuvo {

// Removes tracking parameters from a text that is one web link and nothing else. Kept parameters, the
// rest of the link and their encoding stay byte for byte as they were.
namespace URLCleaner {
const QSet<QString>& junk();
// The further names removed on `host` (lower case) or on its subdomains.
QSet<QString> hostRules(const QString& host);
// The cleaned link, or nothing when the text is not a web link or has nothing to remove.
std::optional<QString> clean(const QString& text);
} // namespace URLCleaner

} // namespace kuvo
