#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kuvo {

// Finds commands by letters typed in order, even scattered through the words; case and accents do not
// matter. Pure functions of their arguments and the Unicode tables.
namespace CommandMatcher {

// A text in the form texts and queries are compared in: words of letters and digits folded for case and
// accents, one space between them, held as user-perceived characters. Build it once per text and score
// it against every query.
class Text {
public:
    Text() = default;
    explicit Text(const QString& text);

    int size() const { return static_cast<int>(starts_.size()) - 1; }
    bool empty() const { return size() <= 0; }
    bool isSpace(int i) const { return end(i) - starts_[i] == 1 && chars_[starts_[i]] == U' '; }
    bool same(int i, const Text& other, int j) const;
    QString toString() const;
    // Every character is one code point: the common case, compared without the cluster table.
    bool simple() const { return simple_; }
    const std::u32string& codePoints() const { return chars_; }

private:
    std::uint32_t end(int i) const { return starts_[i + 1]; }

    std::u32string chars_;                 // code points
    std::vector<std::uint32_t> starts_{0}; // where each character starts in `chars_`, then the end
    bool simple_ = true;
};

QString normalize(const QString& text);
// None when the query's characters cannot be found in order in the text. An empty query scores 0.
std::optional<int> score(const Text& text, const Text& query);
std::optional<int> score(const QString& text, const QString& query);

// Orders texts as the user's alphabet does, ignoring case.
class NameOrder {
public:
    NameOrder();
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;
    bool less(const QString& a, const QString& b) const;

private:
    struct Collation;
    std::unique_ptr<Collation> collation_;
};

// The candidates `0..count-1` ranked for `query`: those with a score, plus their bonus; those below two
// fifths of the best dropped when the best is positive; best first, then by `name` in the user's order,
// then in candidate order; at most `limit`.
std::vector<int> rankIndices(int count, const Text& query, int limit, const std::function<int(int)>& bonus,
                             const std::function<const Text&(int)>& text,
                             const std::function<QString(int)>& name);

template <typename Item>
std::vector<Item> rank(const std::vector<Item>& items, const QString& query, int limit,
                       const std::function<int(const Item&)>& bonus,
                       const std::function<QString(const Item&)>& name) {
    std::vector<Text> texts;
    texts.reserve(items.size());
    for (const Item& item : items)
        texts.emplace_back(name(item));
    const auto order = rankIndices(
        static_cast<int>(items.size()), Text(query), limit, [&](int i) { return bonus(items[i]); },
        [&](int i) -> const Text& { return texts[i]; }, [&](int i) { return name(items[i]); });
    std::vector<Item> result;
    result.reserve(order.size());
    for (const int i : order)
        result.push_back(items[i]);
    return result;
}

} // namespace CommandMatcher

} // namespace kuvo
