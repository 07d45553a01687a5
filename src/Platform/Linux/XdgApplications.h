#pragma once

#include "Platform/Applications.h"

#include <QStringList>
#include <filesystem>
#include <vector>

namespace kuvo {

// Installed applications from the desktop entries of the XDG data folders. The folders are read at each
// call, so an application installed while we run shows up without a restart.
class XdgApplications final : public Applications {
public:
    // `applicationFolders` in precedence order; `locale` picks localised names ("pt_BR").
    explicit XdgApplications(QStringList applicationFolders = defaultFolders(),
                             QString locale = defaultLocale(), QString desktop = currentDesktop());

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share)
    // with "/applications"; relative entries are ignored.
    static QStringList defaultFolders();
    // The message locale of the environment (LC_ALL, LC_MESSAGES, LANG).
    static QString defaultLocale();
    // $XDG_CURRENT_DESKTOP, the names the OnlyShowIn and NotShowIn keys are checked against.
    static QString currentDesktop();

    std::vector<ApplicationEntry> installed() const override;
    std::optional<ApplicationEntry> entry(const QString& id) const override;
    // Read again when a folder's own listing changes (an entry added, removed or replaced).
    std::vector<ApplicationEntry> windowEntries() const override;
    bool launch(const QString& id) override;
    std::optional<ApplicationEntry> defaultFor(const QString& mimeType) const override;

    // Where mimeapps.list files are looked for, in precedence order.
    QStringList mimeListFiles() const;

private:
    QStringList folders_;
    QString locale_;
    struct Index {
        std::vector<std::filesystem::file_time_type> stamps; // of the folders, as read
        std::vector<ApplicationEntry> entries;
    };
    mutable std::optional<Index> index_;
    QStringList desktops_;
};

} // namespace kuvo
