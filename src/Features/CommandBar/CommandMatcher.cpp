/*
 * Folds texts into comparable words, scores how well a query's characters appear in them in order,
 * and ranks candidates by that score. A Text does its folding once when built, so ranking many
 * candidates folds the query a single time. Scoring takes the earliest match for each query
 * character, then rewards an unbroken run and a short text; two versions of it exist and must keep
 * giving the same numbers. Ranking drops weak candidates, sorts the rest and asks the collator
 * only to settle equal scores. When ICU fails, the code falls back to plainer behaviour and
 * reports nothing.
 */
#include "Features/CommandBar/CommandMatcher.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QLocale>
#include <utility>

namespace kuvo::CommandMatcher {

namespace {

// Case and accents folded as a case- and diacritic-insensitive comparison sees them: decomposed, the
// non-spacing marks dropped, case folded in full (ß → ss), composed again.
icu::UnicodeString matcherFold(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), text.size());
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normalizers the text goes on unfolded: matching still works, but case and
    // accents then count.
    if (U_FAILURE(status)) return source;
    const icu::UnicodeString decomposed = nfd->normalize(source, status);
    if (U_FAILURE(status)) return source;
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Works only on decomposed text: é is a single letter until it becomes e plus U+0301, and
        // then the mark can be left out.
        if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
        i += U16_LENGTH(c);
    }
    bare.foldCase(U_FOLD_CASE_DEFAULT);
    // Composing again also joins the Korean syllables that decomposition split into single jamo.
    icu::UnicodeString composed = nfc->normalize(bare, status);
    return U_FAILURE(status) ? bare : composed;
}

// Letters and digits kept (with the marks that still ride on them), everything else one space between
// words, no space at either end.
std::u32string matcherWords(const icu::UnicodeString& folded) {
    std::u32string out;
    out.reserve(static_cast<std::size_t>(folded.length()));
    bool pendingSpace = false;
    for (int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        i += U16_LENGTH(c);
        const bool kept = (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0;
        if (!kept) {
            // The space is only noted here and written before the next kept character, so
            // separators at the start or end leave nothing: "--foo, bar!" becomes "foo bar".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.push_back(U' ');
        pendingSpace = false;
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

} // namespace

Text::Text(const QString& text) {
    chars_ = matcherWords(matcherFold(text));
    // The member begins as {0}; kept, that entry would make the text one character too long. "ab"
    // gives {0, 1, 2}, size 2, and an empty text gives {0}, size 0.
    starts_.clear();
    starts_.reserve(chars_.size() + 1);
    // CR LF, a pair that forms one character below this bound, cannot occur here because control
    // characters have already become spaces.
    const bool simple = std::all_of(chars_.begin(), chars_.end(), [](char32_t c) { return c < 0x300; });
    simple_ = simple;
    if (simple) {
        // Below the combining marks every code point is a character of its own.
        for (std::uint32_t i = 0; i <= chars_.size(); ++i)
            starts_.push_back(i);
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(chars_.data()), static_cast<int32_t>(chars_.size()));
    // Without a break iterator each code point counts as a character, and the text is marked
    // simple so that scoring compares it that way.
    if (U_FAILURE(status) || !breaks) {
        simple_ = true;
        for (std::uint32_t i = 0; i <= chars_.size(); ++i)
            starts_.push_back(i);
        return;
    }
    breaks->setText(utf16);
    // The iterator reports UTF-16 offsets while `chars_` holds code points, so each boundary is
    // converted. The last boundary is the end of the text, which supplies the closing entry `end`
    // relies on.
    for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
        starts_.push_back(static_cast<std::uint32_t>(utf16.countChar32(0, at)));
}

// Both indices must lie in 0..size()-1; nothing checks them. Comparing lengths first keeps
// std::equal from reading past the other character.
bool Text::same(int i, const Text& other, int j) const {
    const std::uint32_t length = end(i) - starts_[i];
    if (length != other.end(j) - other.starts_[j]) return false;
    return std::equal(chars_.begin() + starts_[i], chars_.begin() + end(i),
                      other.chars_.begin() + other.starts_[j]);
}

QString Text::toString() const {
    return QString::fromUcs4(chars_.data(), static_cast<qsizetype>(chars_.size()));
}

QString normalize(const QString& text) {
    return Text(text).toString();
}

namespace {

// The same rules as `score` on texts whose characters are single code points: plain searches.
std::optional<int> matcherSimpleScore(const std::u32string& t, const std::u32string& q) {
    const std::size_t n = t.size();
    std::size_t p = 0;
    int s = 0;
    std::size_t previous = std::u32string::npos;
    for (std::size_t k = 0; k < q.size(); ++k) {
        if (p >= n) return std::nullopt;
        const std::size_t f = t.find(q[k], p);
        if (f == std::u32string::npos) return std::nullopt;
        if (f == 0)
            s += 12;
        else if (t[f - 1] == U' ')
            s += 8;
        // The test of k matters: npos + 1 wraps to 0, so a first match at the very start would
        // otherwise pass as a continuation.
        if (k > 0 && f == previous + 1) s += 6;
        s -= static_cast<int>(std::min<std::size_t>(f - p, 3));
        previous = f;
        p = f + 1;
    }
    if (const std::size_t at = t.find(q); at != std::u32string::npos)
        s += (at == 0 || t[at - 1] == U' ') ? 40 : 25;
    // The bonus shrinks from 20 for a single character to 0 at 40 and 41; without the bound,
    // longer texts would lose points.
    if (n < 42) s += 20 - static_cast<int>(n / 2);
    return s;
}

} // namespace

std::optional<int> score(const Text& t, const Text& q) {
    const int m = q.size();
    if (m <= 0) return 0;
    if (t.simple() && q.simple()) return matcherSimpleScore(t.codePoints(), q.codePoints());
    const int n = t.size();
    int p = 0;
    int s = 0;
    // -2 keeps the first match from looking like a continuation, as even position 0 is not -2 + 1.
    int previous = -2;
    for (int k = 0; k < m; ++k) {
        if (p >= n) return std::nullopt;
        int f = p;
        while (f < n && !t.same(f, q, k))
            ++f;
        if (f == n) return std::nullopt;
        if (f == 0)
            s += 12;
        else if (t.isSpace(f - 1))
            s += 8;
        if (k > 0 && f == previous + 1) s += 6;
        s -= std::min(f - p, 3);
        previous = f;
        p = f + 1;
    }
    // Only the first contiguous run counts, also when a later one starts a word.
    for (int start = 0; start + m <= n; ++start) {
        int k = 0;
        while (k < m && t.same(start + k, q, k))
            ++k;
        if (k < m) continue;
        s += (start == 0 || t.isSpace(start - 1)) ? 40 : 25;
        break;
    }
    if (n < 42) s += 20 - n / 2;
    return s;
}

std::optional<int> score(const QString& text, const QString& query) {
    return score(Text(text), Text(query));
}

// Defined here so that the header needs no ICU types.
struct NameOrder::Collation {
    std::unique_ptr<icu::Collator> collator;
};

NameOrder::NameOrder() : collation_(std::make_unique<Collation>()) {
    UErrorCode status = U_ZERO_ERROR;
    // The user's language; the POSIX locale would order by code point, upper case first.
    const QString name = QLocale().bcp47Name();
    const bool posix =
        name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("en-US-u-va-posix");
    const icu::Locale locale =
        posix ? icu::Locale::getRoot() : icu::Locale::forLanguageTag(name.toStdString(), status);
    // ICU calls return at once when handed a failed status, so it is cleared to give the collator
    // a chance after a bad language tag.
    if (U_FAILURE(status)) status = U_ZERO_ERROR;
    collation_->collator.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) collation_->collator.reset();
    // Secondary strength: accents still order, case does not.
    if (collation_->collator) collation_->collator->setStrength(icu::Collator::SECONDARY);
}

// Has to stand after Collation's definition, since the unique_ptr can only delete a complete type.
NameOrder::~NameOrder() = default;

bool NameOrder::less(const QString& a, const QString& b) const {
    if (!collation_->collator) return a.compare(b, Qt::CaseInsensitive) < 0;
    UErrorCode status = U_ZERO_ERROR;
    const auto order =
        collation_->collator->compare(reinterpret_cast<const UChar*>(a.utf16()), a.size(),
                                      reinterpret_cast<const UChar*>(b.utf16()), b.size(), status);
    // Texts that collate as equal give false both ways, which leaves their order to the caller's
    // stable sort.
    return U_SUCCESS(status) ? order == UCOL_LESS : a.compare(b, Qt::CaseInsensitive) < 0;
}

std::vector<int> rankIndices(int count, const Text& query, int limit, const std::function<int(int)>& bonus,
                             const std::function<const Text&(int)>& text,
                             const std::function<QString(int)>& name) {
    struct Kept {
        int index;
        int score;
    };
    std::vector<Kept> kept;
    // An empty query scores 0 everywhere, so the bonus alone then decides both the cut and the
    // order.
    for (int i = 0; i < count; ++i)
        if (const auto s = score(text(i), query)) kept.push_back({i, *s + bonus(i)});
    // Also protects the dereference below, as max_element on an empty list returns the end.
    if (kept.empty() || limit <= 0) return {};
    const int best = std::max_element(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
                         return a.score < b.score;
                     })->score;
    // A best of 74 gives a floor of 148 / 5 = 29, so 34 stays and 28 goes. A negative best is left
    // out because its floor would lie above it: -10 gives -4, which would drop even the best.
    if (best >= 1) {
        const int floor = 2 * best / 5;
        std::erase_if(kept, [floor](const Kept& k) { return k.score < floor; });
    }
    const NameOrder order;
    // Indexed by candidate, not by place in `kept`, so the names stay right while the sort moves
    // entries. Each is fetched once instead of at every comparison.
    std::vector<QString> names(static_cast<std::size_t>(count));
    for (const Kept& k : kept)
        names[k.index] = name(k.index);
    std::stable_sort(kept.begin(), kept.end(), [&](const Kept& a, const Kept& b) {
        if (a.score != b.score) return a.score > b.score;
        return order.less(names[a.index], names[b.index]);
    });
    // Cut only after sorting, so the limit removes the lowest ranked.
    if (static_cast<int>(kept.size()) > limit) kept.resize(static_cast<std::size_t>(limit));
    std::vector<int> result;
    result.reserve(kept.size());
    for (const Kept& k : kept)
        result.push_back(k.index);
    return result;
}

} // namespace kuvo::CommandMatcher
