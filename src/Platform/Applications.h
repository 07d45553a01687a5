#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace kuvo {

// An installed application. Its identifier is its desktop-entry id ("org.gnome.Calculator").
struct ApplicationEntry {
    QString id;
    QString name;
    QString iconName;
    QString path;                // the desktop file
    QString startupWmClass = {}; // the WM_CLASS its windows carry, when the entry says
    QString program = {};        // the program its Exec line starts, as written there
    // A picture of the icon outside the icon theme: the file the entry names, else a PNG or XPM of the
    // icon's name in a "pixmaps" folder beside the applications folders; empty when none. Filled for the
    // installed list only.
    QString iconFile = {};
};

// Installed applications and launching them.
class Applications {
public:
    virtual ~Applications() = default;
    // Every visible installed application, each id once (the first data dir wins), sorted by name.
    virtual std::vector<ApplicationEntry> installed() const = 0;
    virtual std::optional<ApplicationEntry> entry(const QString& id) const = 0;
    // Every entry a window may belong to, those kept out of lists (NoDisplay) too, each id once in
    // precedence order. Kept between calls and read again when the folders change: cheap enough to name
    // every window of a list.
    virtual std::vector<ApplicationEntry> windowEntries() const = 0;
    // Starts the application without a shell. False when it has no entry or could not be started.
    virtual bool launch(const QString& id) = 0;
    // The user's default application for a MIME type ("inode/directory": the file manager), if it is
    // installed and visible.
    virtual std::optional<ApplicationEntry> defaultFor(const QString& mimeType) const = 0;
    // The entry of a running program: the one whose id is `applicationId`, else the first whose Exec
    // program is `executable` (the same path, or the same file name when Exec names the program bare).
    virtual std::optional<ApplicationEntry> entryForProgram(const QString& executable,
                                                            const QString& applicationId) const;
};

} // namespace kuvo
