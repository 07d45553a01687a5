/*
 * Answers application queries from the lists a test fills in. Hiding an id affects the installed
 * list and the defaults, but not lookup or launch.
 */
#include "Fakes/FakeApplications.h"

#include <algorithm>

namespace kuvo {

std::vector<ApplicationEntry> FakeApplications::installed() const {
    std::vector<ApplicationEntry> result;
    for (const ApplicationEntry& each : entries)
        if (!hiddenIds.contains(each.id)) result.push_back(each);
    // Names equal but for case fall back to the id, since std::sort keeps no order among equals.
    std::sort(result.begin(), result.end(), [](const ApplicationEntry& a, const ApplicationEntry& b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return result;
}

std::optional<ApplicationEntry> FakeApplications::entry(const QString& id) const {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&id](const ApplicationEntry& each) { return each.id == id; });
    if (found == entries.end()) return std::nullopt;
    return *found;
}

// Recorded before the outcome is known, so failed launches and unknown ids are listed too.
bool FakeApplications::launch(const QString& id) {
    launched.push_back(id);
    return launchSucceeds && entry(id).has_value();
}

// A hidden default counts as none, though entry() would find it.
std::optional<ApplicationEntry> FakeApplications::defaultFor(const QString& mimeType) const {
    const QString id = defaults.value(mimeType);
    if (id.isEmpty() || hiddenIds.contains(id)) return std::nullopt;
    return entry(id);
}

} // namespace kuvo
