/*
 * Parses a Markdown change log into versioned sections and picks a few items of a section to show
 * as highlights. `all` splits the text into lines and sends each item through `clean`, so the
 * later steps work on plain text. `highlights` then uses `area` to avoid repeating a subject and
 * `symbol` to find a picture; both search the lower-cased item for keywords, and table order
 * decides between several matches. Parsed sections are not kept, so each call to `notes` reads the
 * whole log again.
 */
#include "Support/ReleaseNotes.h"

#include "Support/Text.h"

#include <QTextBoundaryFinder>
#include <array>
#include <utility>
#include <vector>

namespace kuvo {

namespace {

bool releaseIsLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Only spaces and tabs: other white space is part of the text.
QString releaseTrimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// The views point into `text`, which must outlive them. What follows the last break is a line too,
// so an empty text gives one empty line.
std::vector<QStringView> releaseLines(const QString& text) {
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!releaseIsLineBreak(text[i])) continue;
        lines.push_back(QStringView(text).mid(start, i - start));
        start = i + 1;
    }
    lines.push_back(QStringView(text).mid(start));
    return lines;
}

// The link pass, "reduce the first link and search again from the start", in one sweep. The text is
// kept as: a settled prefix without "[", the last label (which holds no "]") and the unread rest. The
// next "[" is either in that label or in the rest, and the "]" that closes it is always in the rest, so
// no character is looked at more than a few times however deeply brackets nest.
QString releaseReduceLinks(const QString& text) {
    // Traced on "[a [b](u) c](v)": the first round sets the label to "a [b"; the second finds the
    // inner bracket, settles "a " and extends the label to "a [b c", now read from "b"; the end
    // adds that part, giving "a b c".
    QString settled;
    QString label;
    qsizetype labelStart = 0;
    qsizetype rest = 0;
    const qsizetype n = text.size();
    // The "](...)" after position `from`: the "]" and the ")" that ends the address.
    const auto closing = [&](qsizetype from) -> std::optional<std::pair<qsizetype, qsizetype>> {
        // The bound is checked before reading the character after the "]", which may be the last
        // one. An address ends at the first ")" that follows.
        const qsizetype close = text.indexOf(u']', from);
        if (close < 0 || close + 1 >= n || text[close + 1] != u'(') return std::nullopt;
        const qsizetype end = text.indexOf(u')', close);
        if (end < 0) return std::nullopt;
        return std::pair{close, end};
    };
    while (true) {
        const qsizetype inLabel = label.indexOf(u'[', labelStart);
        if (inLabel >= 0) {
            const auto link = closing(rest);
            // Here and below, a bracket that does not close as a link ends the sweep, and
            // everything from that bracket on is kept as written.
            if (!link) break;
            settled += QStringView(label).mid(labelStart, inLabel - labelStart);
            labelStart = inLabel + 1;
            label += QStringView(text).mid(rest, link->first - rest);
            rest = link->second + 1;
            continue;
        }
        const qsizetype open = text.indexOf(u'[', rest);
        if (open < 0) break;
        const auto link = closing(open);
        if (!link) break;
        settled += QStringView(label).mid(labelStart);
        settled += QStringView(text).mid(rest, open - rest);
        label = text.mid(open + 1, link->first - open - 1);
        labelStart = 0;
        rest = link->second + 1;
    }
    settled += QStringView(label).mid(labelStart);
    settled += QStringView(text).mid(rest);
    return settled;
}

// Counts characters as a reader sees them, so a letter with a combining accent uses up one place
// of the title limit. The finder answers -1 past the end, which stops the loop.
qsizetype releaseGraphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString releaseCapitalisedFirst(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype first = finder.toNextBoundary();
    if (first <= 0) return text;
    return text.left(first).toUpper() + text.mid(first);
}

// `lowered` must already be lower case, as the keywords are. A keyword also matches inside a
// longer word: "link" is found in "unlinked".
bool releaseContainsAny(const QString& lowered, const std::vector<const char16_t*>& keywords) {
    for (const char16_t* keyword : keywords)
        if (lowered.contains(QStringView(keyword))) return true;
    return false;
}

struct ReleaseSymbolRule {
    std::vector<const char16_t*> keywords;
    const char16_t* symbol;
};

// Walked in this order; the first keyword found whose symbol can be drawn wins.
const std::array<ReleaseSymbolRule, 27>& releaseSymbolRules() {
    // Phrases come before the words they contain: were "battery" tested ahead of "battery alerts",
    // the alert items would get the battery symbol.
    static const std::array<ReleaseSymbolRule, 27> rules{{
        {{u"notch"}, u"sparkles.rectangle.stack"},
        {{u"ecualizador", u"equalizer", u"equaliser"}, u"slider.vertical.3"},
        {{u"sonido", u"sound"}, u"speaker.wave.3.fill"},
        {{u"volumen"}, u"speaker.wave.2.fill"},
        {{u"barra de menús", u"menu bar"}, u"menubar.rectangle"},
        {{u"captura", u"screenshot"}, u"camera.viewfinder"},
        {{u"portapapeles", u"clipboard"}, u"doc.on.clipboard"},
        {{u"ventana", u"window"}, u"rectangle.split.2x1"},
        {{u"despierto", u"awake"}, u"cup.and.saucer.fill"},
        {{u"temporizador", u"timer"}, u"timer"},
        {{u"limpiador", u"cleaner"}, u"trash"},
        {{u"caché", u"cache", u"almacenamiento"}, u"internaldrive"},
        {{u"avisos de batería", u"battery alerts"}, u"bell.badge"},
        {{u"batería", u"battery"}, u"battery.75percent"},
        {{u"rendimiento", u"performance"}, u"gauge.with.dots.needle.33percent"},
        {{u"idioma", u"language"}, u"globe"},
        {{u"ajustes", u"settings"}, u"gearshape.fill"},
        {{u"airpods"}, u"airpods.gen3"},
        {{u"calendario", u"calendar"}, u"calendar"},
        {{u"temperatura", u"temperature"}, u"thermometer.medium"},
        {{u"buscador de comandos", u"command bar"}, u"command"},
        {{u"brillo", u"brilho", u"brightness"}, u"sun.min.fill"},
        {{u"aviso", u"alerta", u"alert"}, u"bell.badge"},
        {{u"enlace", u"link"}, u"link"},
        {{u"descarga", u"download"}, u"arrow.down.circle"},
        {{u"amplificación", u"boost"}, u"speaker.wave.3.fill"},
        {{u"mezclador", u"mixer"}, u"slider.horizontal.3"},
    }};
    return rules;
}

constexpr const char16_t* releaseGlitter = u"sparkles";

} // namespace

std::vector<ReleaseNotes> ReleaseNotes::all(const QString& changeLog) {
    // The section being read is the last one; those that end without items are dropped at the end.
    std::vector<ReleaseNotes> sections;
    // Asked afresh for each line, because adding a section can move the vector's contents and
    // leave an older pointer dangling.
    const auto open = [&]() -> ReleaseNotes* { return sections.empty() ? nullptr : &sections.back(); };
    for (const QStringView raw : releaseLines(changeLog)) {
        const QString line = releaseTrimmed(raw);
        if (line.startsWith(u"## ")) {
            ReleaseNotes section;
            QStringList pieces;
            QString piece;
            // Three kinds of dash split the heading: "## 1.2 — 2025-12-16" gives "1.2 ", " 2025",
            // "12" and "16". The first piece is the version; the others are joined again with "-"
            // into the date.
            for (const QChar c : QStringView(line).mid(3)) {
                if (c == u'—' || c == u'–' || c == u'-') {
                    pieces << piece;
                    piece.clear();
                } else {
                    piece += c;
                }
            }
            pieces << piece;
            section.version = releaseTrimmed(pieces.front());
            if (pieces.size() > 1) {
                const QString date = releaseTrimmed(pieces.mid(1).join(u'-'));
                if (!date.isEmpty()) section.date = date;
            }
            sections.push_back(std::move(section));
        } else if (ReleaseNotes* section = open(); section && line.startsWith(u"**")) {
            const QString lowered = line.toLower();
            // The fixes begin at the next item to be read: with three items so far, fixedFrom is
            // 3. Bold lines without one of these words change nothing.
            if (releaseContainsAny(lowered, {u"arreglado", u"fixed", u"corregido"}))
                section->fixedFrom = static_cast<int>(section->items.size());
        } else if (section && line.startsWith(u"- ")) {
            section->items << clean(line.mid(2));
        }
    }
    std::erase_if(sections, [](const ReleaseNotes& section) { return section.items.isEmpty(); });
    return sections;
}

// The first section with exactly this version wins. `all` drops sections without items, so asking
// for one of those gives nullopt as well.
std::optional<ReleaseNotes> ReleaseNotes::notes(const QString& version, const QString& changeLog) {
    for (ReleaseNotes& section : all(changeLog))
        if (section.version == version) return std::move(section);
    return std::nullopt;
}

// Zero means the fixes heading came before the first item; the -1 keeps a section without such a
// heading from counting.
bool ReleaseNotes::isOnlyFixes() const {
    return !items.isEmpty() && fixedFrom.value_or(-1) == 0;
}

std::vector<ReleaseNotes::Highlight> ReleaseNotes::highlights(bool includingFixes,
                                                              const SymbolCheck& drawable) const {
    // Items before this index are news, the rest fixes. The upper bound keeps the loops inside the
    // list.
    const qsizetype newsCount = fixedFrom ? std::min<qsizetype>(*fixedFrom, items.size()) : items.size();
    QStringList taken;
    QStringList areasTaken;
    for (qsizetype i = 0; i < newsCount && taken.size() < maxHighlights; ++i) {
        const QString itemArea = area(items[i]);
        // Only the earliest news item of an area is taken; later ones are skipped even if places
        // stay free.
        if (areasTaken.contains(itemArea)) continue;
        areasTaken << itemArea;
        taken << items[i];
    }
    // Fixes fill just the places the news left, in order and without the area check.
    if (includingFixes)
        for (qsizetype i = newsCount; i < items.size() && taken.size() < maxHighlights; ++i)
            taken << items[i];

    std::vector<Highlight> result;
    for (const QString& item : taken) {
        const QString itemSymbol = symbol(item, drawable);
        const qsizetype colon = item.indexOf(u':');
        // "Sound: new mixer" becomes title "Sound" and text "New mixer". With a colon in first
        // place, a title over the limit or nothing after the colon, the whole item is the text and
        // its area the title.
        if (colon > 0) {
            const QString title = releaseTrimmed(QStringView(item).left(colon));
            const QString rest = releaseTrimmed(QStringView(item).mid(colon + 1));
            if (releaseGraphemeCount(title) <= maxTitleLength && !rest.isEmpty()) {
                result.push_back({title, releaseCapitalisedFirst(rest), itemSymbol});
                continue;
            }
        }
        result.push_back({area(item), item, itemSymbol});
    }
    return result;
}

// A match that `drawable` turns down does not end the search, so a later rule may still supply a
// symbol; an empty `drawable` accepts the first match. The fallback is returned without being
// checked.
QString ReleaseNotes::symbol(const QString& item, const SymbolCheck& drawable) {
    const QString lowered = item.toLower();
    for (const ReleaseSymbolRule& rule : releaseSymbolRules()) {
        if (!releaseContainsAny(lowered, rule.keywords)) continue;
        const QString name = QString::fromUtf16(rule.symbol);
        if (!drawable || drawable(name)) return name;
    }
    return QString::fromUtf16(releaseGlitter);
}

// Markers go first so that they cannot split a link's "](" pair; trimming goes last because a
// label may carry its own spaces. "**Sound:** see [`mixer`](u)" becomes "Sound: see mixer".
QString ReleaseNotes::clean(const QString& item) {
    QString text = item;
    text.remove(QStringLiteral("**"));
    text.remove(u'`');
    return releaseTrimmed(releaseReduceLinks(text));
}

// The result is both a title for `highlights` and its key for repeats, so items that match no rule
// share one area and give at most one news highlight.
QString ReleaseNotes::area(const QString& item) {
    const QString lowered = item.toLower();
    if (lowered.contains(u"notch")) return QStringLiteral("Notch");
    struct Rule {
        std::vector<const char16_t*> keywords;
        const char* area;
    };
    // Order settles overlaps: "Clipboard window" is filed under "Windows". Broad words such as
    // "link" sit lower, so "Cleaner removes broken links" stays with "Cleaner".
    static const std::array<Rule, 13> rules{{
        {{u"sonido", u"sound", u"áudio"}, "Sound"},
        {{u"ventana", u"window", u"janela"}, "Windows"},
        {{u"barra de menús", u"menu bar"}, "Menu bar"},
        {{u"rendimiento", u"performance", u"desempenho"}, "Performance"},
        {{u"captura de pantalla", u"capturas de pantalla", u"screenshot"}, "Screenshots"},
        {{u"portapapeles", u"clipboard", u"área de transferência"}, "Clipboard"},
        {{u"limpiador", u"cleaner"}, "Cleaner"},
        {{u"ecualizador", u"equaliser", u"equalizer", u"amplificación", u"boost", u"salida", u"output",
          u"mezclador", u"mixer", u"auriculares"},
         "Sound"},
        {{u"pegar", u"paste", u"enlace", u"link"}, "Clipboard"},
        {{u"brillo", u"brightness"}, "Tools"},
        {{u"aviso", u"alert"}, "Alerts"},
        {{u"temperatura", u"temperature"}, "Temperature"},
        {{u".dmg", u"descarga", u"download"}, "Downloads"},
    }};
    for (const Rule& rule : rules)
        if (releaseContainsAny(lowered, rule.keywords)) return T(rule.area);
    return T("New");
}

} // namespace kuvo
