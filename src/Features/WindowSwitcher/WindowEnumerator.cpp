#include "Features/WindowSwitcher/WindowEnumerator.h"

#include "Platform/Applications.h"
#include "Platform/SystemText.h"
#include "Platform/Windows.h"

#include <QCollator>
#include <QFileInfo>
#include <QIcon>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace kuvo::WindowEnumerator {

namespace {

// An application is the windows that share its identity and process.
using EnumeratorAppKey = std::pair<QString, std::int64_t>;

EnumeratorAppKey enumeratorAppOf(const WindowInfo& info) {
    return {info.applicationId, info.pid};
}

} // namespace

QImage themeIcon(const QString& iconName) {
    if (iconName.isEmpty()) return {};
    constexpr int side = 64;
    if (QFileInfo(iconName).isAbsolute()) {
        const QImage file(iconName);
        return file.isNull() ? file : file.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QIcon::fromTheme(iconName).pixmap(side, side).toImage();
}

std::vector<SwitcherWindow> windows(const Windows& source, bool includeMinimized, std::int64_t ownPid,
                                    const Applications* applications) {
    const std::vector<WindowInfo> all = source.windows(); // bottom of the stack first

    // A regular application shows at least one standard window in task lists.
    std::set<EnumeratorAppKey> regular;
    for (const WindowInfo& info : all)
        if (info.standard && !info.skipTaskbar) regular.insert(enumeratorAppOf(info));

    // Front-to-back ranks of the windows on screen.
    std::map<WindowId, std::size_t> rank;
    for (auto each = all.rbegin(); each != all.rend(); ++each)
        if (each->onCurrentDesktop && !each->minimized) rank.emplace(each->id, rank.size());

    std::vector<SwitcherWindow> result;
    std::vector<EnumeratorAppKey> owners; // beside `result`, until the sort
    std::vector<bool> known;              // the application has a desktop entry
    std::set<WindowId> listed;
    for (const WindowInfo& info : all) {
        if (info.pid == ownPid || !info.standard || !regular.contains(enumeratorAppOf(info))) continue;
        if (info.minimized && !includeMinimized) continue;
        if (!listed.insert(info.id).second) continue;
        SwitcherWindow record;
        record.id = info.id;
        record.pid = static_cast<std::int32_t>(info.pid);
        record.appName = info.applicationName.isEmpty() ? QStringLiteral("App")
                                                        : SystemText::repaired(info.applicationName);
        record.title = info.title.isEmpty() ? record.appName : info.title;
        record.isMinimized = info.minimized;
        result.push_back(std::move(record));
        owners.push_back(enumeratorAppOf(info));
        known.push_back(info.knownApplication);
    }

    // The application's icon is the one its first listed window offers; icons can be large, so one window
    // of each application is asked, all in one go.
    std::map<EnumeratorAppKey, std::size_t> firstOf;
    std::vector<WindowId> asked;
    for (std::size_t i = 0; i < result.size(); ++i)
        if (firstOf.emplace(owners[i], asked.size()).second) asked.push_back(result[i].id);
    const std::vector<QImage> icons = source.icons(asked);
    // The entries as already read, never the folders themselves: this runs while a key waits.
    std::optional<std::map<QString, QString>> iconNames;
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i].icon = icons[firstOf[owners[i]]];
        if (!result[i].icon.isNull() || !applications || !known[i]) continue;
        if (!iconNames) {
            iconNames.emplace();
            for (const ApplicationEntry& entry : applications->windowEntries())
                iconNames->try_emplace(entry.id, entry.iconName);
        }
        if (const auto found = iconNames->find(owners[i].first); found != iconNames->end())
            result[i].iconName = found->second;
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(result.begin(), result.end(), [&](const SwitcherWindow& a, const SwitcherWindow& b) {
        const auto rankA = rank.find(a.id), rankB = rank.find(b.id);
        const bool onA = rankA != rank.end(), onB = rankB != rank.end();
        if (onA != onB) return onA;
        if (onA) return rankA->second < rankB->second;
        if (a.isMinimized != b.isMinimized) return !a.isMinimized;
        return collator.compare(a.appName, b.appName) < 0;
    });
    return result;
}

} // namespace kuvo::WindowEnumerator
