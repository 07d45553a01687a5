#include "Support/LocalizedText.h"

#include <QStringView>
#include <algorithm>
#include <optional>

namespace kuvo {

namespace {

// Whether the code point at `i` extends the character before it into one user-perceived character
// (combining marks, joiners, emoji modifiers). Cheaper than a full grapheme walk and enough here: the
// formatter only asks whether a "%", "@", "$" or digit stands alone.
bool extendsPrevious(QStringView text, qsizetype i) {
    if (i >= text.size()) return false;
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[i], text[i + 1]);
    return QChar::isMark(c) || c == 0x200C || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF);
}

bool standsAlone(QStringView text, qsizetype i, char16_t ch) {
    return i < text.size() && text[i] == ch && !extendsPrevious(text, i + 1);
}

std::optional<int> digitAt(QStringView text, qsizetype i) {
    if (i >= text.size()) return std::nullopt;
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9' || extendsPrevious(text, i + 1)) return std::nullopt;
    return c - u'0';
}

} // namespace

LocalizedText LocalizedText::literal(const QString& text) {
    QString templ = text;
    templ.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return {std::move(templ), {}};
}

LocalizedText LocalizedText::withTemplate(QString keyForm, QStringList arguments) {
    return {std::move(keyForm), std::move(arguments)};
}

QString LocalizedText::format(const QString& text, const QStringList& arguments) {
    qsizetype next = text.indexOf(QLatin1Char('%'));
    if (next < 0) return text;

    const QStringView view(text);
    const qsizetype count = arguments.size();
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    qsizetype sequential = 0;
    while (next >= 0) {
        result.append(view.sliced(i, next - i));
        i = next;
        if (extendsPrevious(view, i + 1)) { // "%" with a mark on it is an ordinary character
            result.append(QLatin1Char('%'));
            ++i;
        } else if (standsAlone(view, i + 1, u'%')) {
            result.append(QLatin1Char('%'));
            i += 2;
        } else if (standsAlone(view, i + 1, u'@')) {
            if (sequential < count) result.append(arguments[sequential]);
            ++sequential;
            i += 2;
        } else {
            // "%N$@": read N, capped just above the argument count so a long number cannot overflow.
            qsizetype j = i + 1;
            qsizetype number = 0;
            while (const auto digit = digitAt(view, j)) {
                number = std::min(number * 10 + *digit, count + 1);
                ++j;
            }
            if (j > i + 1 && standsAlone(view, j, u'$') && standsAlone(view, j + 1, u'@') && number >= 1 &&
                number <= count) {
                result.append(arguments[number - 1]);
                i = j + 2;
            } else { // not a placeholder: the "%" stays and what follows is ordinary text
                result.append(QLatin1Char('%'));
                ++i;
            }
        }
        next = text.indexOf(QLatin1Char('%'), i);
    }
    result.append(view.sliced(i));
    return result;
}

} // namespace kuvo
