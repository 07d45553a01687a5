#pragma once

#include "Features/Notch/Agents/AgentSession.h"

#include <QFont>
#include <QString>
#include <map>

namespace kuvo {

// How one permission request reads on its card at one width: the whole text of its detail box, whether
// agent-supplied parts held hidden or unusual characters (shown marked), and whether it all fits the
// card's line budget of 2 header lines, 4 detail lines and 5 together.
struct PermissionLayout {
    QString text;
    bool hidden = false;
    bool unusual = false;
    bool fits = false;

    bool operator==(const PermissionLayout&) const = default;

    static constexpr int headerBudget = 2;
    static constexpr int detailBudget = 4;
    static constexpr int totalBudget = 5;

    // The detail box's font: the system's fixed font at 10.5 points.
    static QFont detailFont();
    // Lines `text` takes in a box `width` wide (laid out 6 narrower, without padding), counting no further
    // than `limit`: a text past it answers more than `limit`. A width of 20 or less fits nothing.
    static int lineCount(const QString& text, double width, int limit = 64);
    // The home folder as "~".
    static QString abbreviatingHome(const QString& path, const QString& home);
    static PermissionLayout make(const AgentPermission& request, double width, const QString& home);
    // Whether "Allow" may be offered: verified, whole, with a detail that fits and reads plainly.
    static bool allows(const AgentPermission& request, const PermissionLayout& layout);
};

// Layouts by request, digest and half-point width. Counting lines lays the text out, so a card drawn
// again reuses its layout; the cache is emptied once it holds more than 64.
class PermissionLayoutCache {
public:
    static constexpr size_t capacity = 64;

    explicit PermissionLayoutCache(QString home);
    const PermissionLayout& layout(const AgentPermission& request, double width);
    size_t size() const { return layouts_.size(); }

private:
    QString home_;
    std::map<QString, PermissionLayout> layouts_;
};

} // namespace kuvo
