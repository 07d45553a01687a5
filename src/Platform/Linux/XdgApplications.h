#pragma once

#include "Platform/Applications.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;

namespace kuvo {

class SerialWorkQueue;

// Installed applications from the desktop entries of the XDG data folders. The folders are read at each
// call, so an application installed while we run shows up without a restart; the entries windows are
// named from are read off the main thread, once and again whenever a folder's listing changes.
class XdgApplications final : public Applications {
public:
    // `applicationFolders` in precedence order; `locale` picks localised names ("pt_BR").
    explicit XdgApplications(QStringList applicationFolders = defaultFolders(),
                             QString locale = defaultLocale(), QString desktop = currentDesktop());
    ~XdgApplications() override;
    XdgApplications(const XdgApplications&) = delete;
    XdgApplications& operator=(const XdgApplications&) = delete;

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share)
    // with "/applications"; relative entries are ignored.
    static QStringList defaultFolders();
    // The message locale of the environment (LC_ALL, LC_MESSAGES, LANG).
    static QString defaultLocale();
    // $XDG_CURRENT_DESKTOP, the names the OnlyShowIn and NotShowIn keys are checked against.
    static QString currentDesktop();

    std::vector<ApplicationEntry> installed() const override;
    std::optional<ApplicationEntry> entry(const QString& id) const override;
    // The newest reading: an entry added, removed or replaced shows once it has been read again.
    std::vector<ApplicationEntry> windowEntries() const override;
    bool launch(const QString& id) override;
    std::optional<ApplicationEntry> defaultFor(const QString& mimeType) const override;

    // Where mimeapps.list files are looked for, in precedence order.
    QStringList mimeListFiles() const;

private:
    void readWindowEntries();

    QStringList folders_;
    QString locale_;
    QStringList desktops_;
    mutable std::optional<std::vector<ApplicationEntry>> windowEntries_;
    bool reading_ = false;
    bool readAgain_ = false;
    QObject context_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<SerialWorkQueue> reader_; // last: gone first, so no reading comes back to the rest
};

} // namespace kuvo
