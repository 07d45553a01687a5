#pragma once

#include "Platform/Applications.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace kuvo {

// Installed applications held in memory. `installed()` answers the visible ones sorted by name, as the
// real one does; launches are recorded and succeed for a known id unless the test makes them fail.
class FakeApplications : public Applications {
public:
    std::vector<ApplicationEntry> entries;
    QSet<QString> hiddenIds; // known to entry() and launch(), left out of installed()
    bool launchSucceeds = true;
    std::vector<QString> launched;
    QHash<QString, QString> defaults; // MIME type → id

    std::vector<ApplicationEntry> installed() const override;
    std::optional<ApplicationEntry> entry(const QString& id) const override;
    std::vector<ApplicationEntry> windowEntries() const override { return entries; }
    bool launch(const QString& id) override;
    std::optional<ApplicationEntry> defaultFor(const QString& mimeType) const override;
};

} // namespace kuvo
