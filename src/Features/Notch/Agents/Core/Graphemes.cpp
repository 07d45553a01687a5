/*
 * Measures and cuts UTF-8 text by user-perceived characters with ICU's break iterator.
 * prefixEnd(), suffixStart() and count() each open a Breaks for one walk; longerThan() and
 * cutWithEllipsis() build on prefixEnd(). Positions are byte offsets, so results can go straight
 * to substr(). If ICU can't supply an iterator, bytes are counted instead.
 */
#include "Features/Notch/Agents/Core/Graphemes.h"

#include <memory>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace kuvo::Graphemes {

namespace {

// Owns the ICU handles for one walk. A null iterator means that setup failed, and users must test
// for it. The UText refers to the caller's bytes without copying them, so these must outlive this
// object. Copying is deleted because two owners would close the same handles.
struct Breaks {
    UText* text = nullptr;
    UBreakIterator* iterator = nullptr;

    explicit Breaks(std::string_view utf8) {
        UErrorCode status = U_ZERO_ERROR;
        text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
        if (U_FAILURE(status)) return;
        iterator = ubrk_open(UBRK_CHARACTER, nullptr, nullptr, 0, &status);
        if (U_FAILURE(status)) {
            iterator = nullptr;
            return;
        }
        ubrk_setUText(iterator, text, &status);
        if (U_FAILURE(status)) {
            ubrk_close(iterator);
            iterator = nullptr;
        }
    }
    ~Breaks() {
        // The iterator goes first because it refers to the text.
        if (iterator) ubrk_close(iterator);
        if (text) utext_close(text);
    }
    Breaks(const Breaks&) = delete;
    Breaks& operator=(const Breaks&) = delete;
};

constexpr std::string_view ellipsis = "\u2026";

} // namespace

std::size_t prefixEnd(std::string_view text, std::size_t n) {
    if (n == 0 || text.empty()) return 0;
    Breaks breaks(text);
    if (!breaks.iterator) return std::min(n, text.size());
    ubrk_first(breaks.iterator);
    std::size_t end = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t next = ubrk_next(breaks.iterator);
        if (next == UBRK_DONE) return text.size();
        // Boundaries are byte offsets: for "e", U+0301 and "!", the first one is 3, past both code
        // points of the accented letter.
        end = static_cast<std::size_t>(next);
    }
    return end;
}

std::size_t suffixStart(std::string_view text, std::size_t n) {
    if (text.empty()) return 0;
    if (n == 0) return text.size();
    Breaks breaks(text);
    if (!breaks.iterator) return n >= text.size() ? 0 : text.size() - n;
    ubrk_last(breaks.iterator);
    std::size_t start = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t previous = ubrk_previous(breaks.iterator);
        // Fewer than n characters exist, so the suffix is the whole text.
        if (previous == UBRK_DONE) return 0;
        start = static_cast<std::size_t>(previous);
    }
    return start;
}

bool longerThan(std::string_view text, std::size_t limit) {
    // Every character takes at least one byte.
    if (text.size() <= limit) return false;
    // Walks at most limit characters. The four bytes of "e", U+0301 and "!" with limit 2 end at
    // offset 4, so the text is not longer.
    return prefixEnd(text, limit) < text.size();
}

std::size_t count(std::string_view text) {
    if (text.empty()) return 0;
    Breaks breaks(text);
    if (!breaks.iterator) return text.size();
    ubrk_first(breaks.iterator);
    std::size_t n = 0;
    while (ubrk_next(breaks.iterator) != UBRK_DONE)
        ++n;
    return n;
}

std::string cutWithEllipsis(std::string_view text, std::size_t limit) {
    if (!longerThan(text, limit)) return std::string(text);
    // One character is reserved for the ellipsis: "abcdef" with limit 4 becomes "abc…". Limit 0 is
    // handled apart because limit - 1 would wrap around; it still yields "…".
    std::string result(text.substr(0, prefixEnd(text, limit == 0 ? 0 : limit - 1)));
    result += ellipsis;
    return result;
}

// Returns a view into the caller's text, which must stay alive. Malformed bytes stop the trimming
// and are kept.
std::string_view trimmed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c = 0;
        // start bounds the backward step, so text of white space alone ends as an empty view.
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string joinLines(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    // Going byte by byte is enough, as a line feed never occurs inside a multi-byte UTF-8
    // sequence.
    for (const char c : text) {
        if (c == '\n')
            result += " \u23CE ";
        else
            result += c;
    }
    return result;
}

} // namespace kuvo::Graphemes
