/*
 * Matches a running program to an entry by id first; an id that matches none falls through to the
 * executable.
 */
#include "Platform/Applications.h"

namespace kuvo {

std::optional<ApplicationEntry> Applications::entryForProgram(const QString& executable,
                                                              const QString& applicationId) const {
    const std::vector<ApplicationEntry> entries = windowEntries();
    if (!applicationId.isEmpty())
        for (const ApplicationEntry& entry : entries)
            if (entry.id == applicationId) return entry;
    if (executable.isEmpty()) return std::nullopt;
    const QString fileName = executable.section(QLatin1Char('/'), -1);
    for (const ApplicationEntry& entry : entries) {
        if (entry.program.isEmpty()) continue;
        const bool bare = !entry.program.contains(QLatin1Char('/'));
        // For /usr/bin/foo, an entry written as foo matches by file name, but /opt/foo does not,
        // as a path must match whole.
        if (bare ? entry.program == fileName : entry.program == executable) return entry;
    }
    return std::nullopt;
}

} // namespace kuvo
