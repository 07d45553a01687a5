#include "Platform/Applications.h"

namespace kuvo {

std::optional<ApplicationEntry> Applications::entryForProgram(const QString& executable,
                                                              const QString& applicationId) const {
    return entryForProgramIn(windowEntries(), executable, applicationId);
}

std::optional<ApplicationEntry> Applications::entryForProgramIn(const std::vector<ApplicationEntry>& entries,
                                                                const QString& executable,
                                                                const QString& applicationId) {
    if (!applicationId.isEmpty())
        for (const ApplicationEntry& entry : entries)
            if (entry.id == applicationId) return entry;
    if (executable.isEmpty()) return std::nullopt;
    const QString fileName = executable.section(QLatin1Char('/'), -1);
    for (const ApplicationEntry& entry : entries) {
        if (entry.program.isEmpty()) continue;
        const bool bare = !entry.program.contains(QLatin1Char('/'));
        if (bare ? entry.program == fileName : entry.program == executable) return entry;
    }
    return std::nullopt;
}

} // namespace kuvo
