// libFuzzer target: any text read as a change log. Never a section without items, never more than eight
// highlights, a fixes-only section gives no news, and the one-sweep link pass agrees with the pass as
// written (reduce the first link, search again from the start) on every short input.

#include "Support/Fuzz/LinkPassAsWritten.h"
#include "Support/ReleaseNotes.h"
#include "Support/Text.h"

#include <cstddef>
#include <cstdint>

using namespace kuvo;

// The area names' translations are not what is tested here; this keeps the text catalogue out.
QString kuvo::T(const LocalizedText& text, const std::optional<QString>&) {
    return text.templ;
}

namespace {

QString trimmedOfSpacesAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto sections = ReleaseNotes::all(text);
    for (const ReleaseNotes& section : sections) {
        if (section.items.isEmpty()) __builtin_trap();
        if (section.fixedFrom && (*section.fixedFrom < 0 || *section.fixedFrom > section.items.size()))
            __builtin_trap();
        for (const bool fixes : {false, true})
            if (section.highlights(fixes).size() > std::size_t(ReleaseNotes::maxHighlights)) __builtin_trap();
        if (section.isOnlyFixes() && !section.highlights(false).empty()) __builtin_trap();
        if (section.highlights(true).empty()) __builtin_trap();
    }
    if (!sections.empty() && ReleaseNotes::notes(sections.front().version, text) != sections.front())
        __builtin_trap();
    if (size <= 512) {
        QString plain = text;
        plain.remove(QStringLiteral("**"));
        plain.remove(u'`');
        if (ReleaseNotes::clean(text) != trimmedOfSpacesAndTabs(reduceLinksAsWritten(plain)))
            __builtin_trap();
    }
    return 0;
}
