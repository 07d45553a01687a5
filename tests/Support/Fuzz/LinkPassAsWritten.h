#pragma once

#include <QString>

namespace kuvo {

// The release notes' link pass exactly as written, to hold the one-sweep pass against: reduce the first
// link to its label and search again from the start, until the first "[" that opens no link.
inline QString reduceLinksAsWritten(QString text) {
    while (true) {
        const qsizetype open = text.indexOf(u'[');
        if (open < 0) return text;
        const qsizetype close = text.indexOf(u']', open);
        if (close < 0 || close + 1 >= text.size() || text[close + 1] != u'(') return text;
        const qsizetype end = text.indexOf(u')', close);
        if (end < 0) return text;
        text = text.left(open) + text.mid(open + 1, close - open - 1) + text.mid(end + 1);
    }
}

} // namespace kuvo
