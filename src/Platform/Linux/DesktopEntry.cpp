/*
 * Reads and writes the values of desktop files. parse keeps the group's values as written in raw_,
 * and value undoes the string escapes when asked. An Exec line then goes through commandLine,
 * where tokens splits it by its quotes before the field codes are expanded. execValue goes the
 * other way, quoting first and escaping last, so the two layers must stay in opposite order on the
 * two paths.
 */
#include "Platform/Linux/DesktopEntry.h"

#include <QFile>

namespace kuvo {

namespace {

constexpr QLatin1String desktopSuffix(".desktop");

QString unescaped(const QString& raw) {
    QString result;
    result.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash that ends the value has nothing to escape and stays as it is.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            result += c;
            continue;
        }
        const QChar next = raw[i + 1];
        switch (next.unicode()) {
        case 's':
            result += QLatin1Char(' ');
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        case '\\':
            result += QLatin1Char('\\');
            break;
        default:
            // Not a string escape: left for the Exec quoting rules (\" \` \$) to read.
            result += c;
            result += next;
        }
        // Steps over the second character of the pair, so an escaped backslash followed by n gives
        // a backslash and the letter n, not a line break.
        ++i;
    }
    return result;
}

// The Exec quoting rules' reserved characters, and the other white space.
constexpr QStringView reservedInExec(u" \t\n\r\"'\\><~|&;$*?#()`");

QString quotedArgument(const QString& argument) {
    // An empty argument needs its quotes, or it would vanish between two spaces when read back.
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reservedInExec.contains(c);
    QString text;
    for (const QChar c : argument) {
        // Doubled with or without quotes, because commandLine expands field codes in quoted text
        // too. The argument 5% off becomes "5%% off", quoted for its space.
        if (c == QLatin1Char('%')) {
            text += QStringLiteral("%%");
            continue;
        }
        if (quote && QStringView(u"\"`$\\").contains(c)) text += QLatin1Char('\\');
        text += c;
    }
    return quote ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

// The string escapes, undone by `unescaped`.
QString escaped(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            result += QStringLiteral("\\\\");
            break;
        case '\n':
            result += QStringLiteral("\\n");
            break;
        case '\t':
            result += QStringLiteral("\\t");
            break;
        case '\r':
            result += QStringLiteral("\\r");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// `quoted` is set when any part of the token stood in quotes. It lets commandLine tell a bare %i
// from a quoted one.
struct Token {
    QString text;
    bool quoted = false;
};

// Quotes may open and close inside a token, so a"b c"d is the single token ab cd. Nothing is
// expanded here, which lets a field code's text hold spaces without being split.
std::optional<std::vector<Token>> tokens(const QString& exec) {
    std::vector<Token> result;
    Token current;
    bool inToken = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                       QStringView(u"\"`$\\").contains(exec[i + 1])) {
                current.text += exec[++i];
            } else {
                current.text += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            // Set at the opening quote already, so that "" yields a token with empty text.
            inToken = true;
            current.quoted = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inToken) result.push_back(std::move(current));
            current = {};
            inToken = false;
        } else {
            current.text += c;
            inToken = true;
        }
    }
    if (inQuotes) return std::nullopt;
    if (inToken) result.push_back(std::move(current));
    return result;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& contents) {
    DesktopEntry entry;
    bool found = false;
    bool inGroup = false;
    // Works line by line; lines before the group, in other groups, without "=" or with an empty
    // key are skipped rather than making the file invalid.
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (line.startsWith('[')) {
            inGroup = line == QByteArrayView("[Desktop Entry]");
            // Only the first such group counts.
            if (inGroup && found) break;
            found = found || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) continue;
        // The key keeps its locale, as in Name[de], and the value its escapes; localized and value
        // rely on that.
        const QString key = QString::fromUtf8(line.first(equals).trimmed());
        const QString value = QString::fromUtf8(line.sliced(equals + 1).trimmed());
        // A repeated key: the last one holds, as other readers of these files have it.
        entry.raw_.insert(key, value);
    }
    if (!found) return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::load(const QString& path) {
    QFile file(path);
    // A real entry is a few kilobytes; a huge file is no entry and is not read into memory.
    constexpr qint64 largestEntry = 1 << 20;
    // The limit is 1 MiB. The read below is bounded by it too, for a file whose reported size is
    // smaller than what it yields.
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestEntry) return std::nullopt;
    return parse(file.read(largestEntry));
}

QString DesktopEntry::idFor(const QString& relativePath) {
    // A file called just ".desktop" would leave an empty id, so it is refused along with other
    // suffixes.
    if (!relativePath.endsWith(desktopSuffix) || relativePath.size() == desktopSuffix.size()) return {};
    QString id = relativePath.chopped(desktopSuffix.size());
    id.replace(QLatin1Char('/'), QLatin1Char('-'));
    return id;
}

std::optional<QString> DesktopEntry::value(const QString& key) const {
    const auto found = raw_.constFind(key);
    if (found == raw_.constEnd()) return std::nullopt;
    return unescaped(*found);
}

QString DesktopEntry::localized(const QString& key, const QString& locale) const {
    // lang_COUNTRY.ENCODING@MODIFIER; the encoding plays no part in matching.
    QString lang = locale;
    QString modifier;
    // Cut from the right: modifier, then encoding, then country. For sr_RS.UTF-8@latin that leaves
    // sr, RS and latin, and the candidates sr_RS@latin, sr_RS, sr@latin and sr, in that order.
    if (const qsizetype at = lang.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = lang.sliced(at + 1);
        lang.truncate(at);
    }
    if (const qsizetype dot = lang.indexOf(QLatin1Char('.')); dot >= 0) lang.truncate(dot);
    QString country;
    if (const qsizetype underscore = lang.indexOf(QLatin1Char('_')); underscore >= 0) {
        country = lang.sliced(underscore + 1);
        lang.truncate(underscore);
    }
    QStringList candidates;
    // C.UTF-8 has become C by now, so it too goes straight to the unlocalised key.
    if (!lang.isEmpty() && lang != QLatin1String("C")) {
        if (!country.isEmpty() && !modifier.isEmpty())
            candidates << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
        if (!country.isEmpty()) candidates << lang + QLatin1Char('_') + country;
        if (!modifier.isEmpty()) candidates << lang + QLatin1Char('@') + modifier;
        candidates << lang;
    }
    for (const QString& candidate : candidates)
        if (auto found = value(key + QLatin1Char('[') + candidate + QLatin1Char(']'))) return *found;
    return value(key).value_or(QString());
}

bool DesktopEntry::boolean(const QString& key) const {
    // An absent key compares unequal, so it reads as false.
    return value(key) == QLatin1String("true");
}

std::optional<QStringList> DesktopEntry::commandLine(const QString& exec, const LaunchContext& context) {
    // Splitting comes before expansion, so a name with spaces put in for %c stays one argument.
    // For instance, app -t %c %f with the name My App gives app, -t and My App, and %f disappears.
    const auto split = tokens(exec);
    if (!split) return std::nullopt;
    QStringList arguments;
    for (const Token& token : *split) {
        // The one code that makes two arguments, which is why it must stand alone. Quoted or
        // inside a longer token it reaches the loop below and expands to nothing.
        if (token.text == QLatin1String("%i") && !token.quoted) {
            if (!context.icon.isEmpty()) arguments << QStringLiteral("--icon") << context.icon;
            continue;
        }
        QString expanded;
        bool hadFieldCode = false;
        for (qsizetype i = 0; i < token.text.size(); ++i) {
            const QChar c = token.text[i];
            if (c != QLatin1Char('%')) {
                expanded += c;
                continue;
            }
            // Moves on to the code's letter; a "%" with nothing after it makes the line invalid.
            if (++i == token.text.size()) return std::nullopt;
            const char16_t code = token.text[i].unicode();
            if (code == u'%') {
                expanded += QLatin1Char('%');
                continue;
            }
            hadFieldCode = true;
            if (code == u'c') {
                expanded += context.name;
            } else if (code == u'k') {
                expanded += context.location;
            } else if (!QStringView(u"fFuUidDnNvm").contains(QChar(code))) {
                // Files and addresses are never passed, %i only stands alone, the rest are deprecated:
                // those vanish. Any other code makes the line invalid.
                return std::nullopt;
            }
        }
        // A code that expanded to nothing takes its argument with it; an explicit "" stays.
        if (expanded.isEmpty() && hadFieldCode) continue;
        arguments << expanded;
    }
    // The first argument is the program, so an explicit "" in front is refused as well.
    if (arguments.isEmpty() || arguments.front().isEmpty()) return std::nullopt;
    return arguments;
}

QString DesktopEntry::stringValue(const QString& text) {
    return escaped(text);
}

QString DesktopEntry::execValue(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << quotedArgument(argument);
    // The two layers add up: the argument a\b is quoted as "a\\b", and the string escapes then
    // double both backslashes to four. value and commandLine take them off in reverse.
    return escaped(quoted.join(QLatin1Char(' ')));
}

} // namespace kuvo
