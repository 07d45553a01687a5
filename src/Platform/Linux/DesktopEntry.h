#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kuvo {

// The [Desktop Entry] group of a desktop file, read by the Desktop Entry rules. Pure: no file system
// access but `load`, no process started.
class DesktopEntry {
public:
    // What an Exec line may refer to besides files: %i, %c and %k.
    struct LaunchContext {
        QString icon;
        QString name;
        QString location;
    };

    // Nothing when the text has no [Desktop Entry] group.
    static std::optional<DesktopEntry> parse(const QByteArray& contents);
    static std::optional<DesktopEntry> load(const QString& path);

    // The desktop-file id of a file at `relativePath` under an applications folder: "/" becomes "-" and the
    // ".desktop" suffix goes ("kde/org.kde.dolphin.desktop" → "kde-org.kde.dolphin"). Empty for other
    // files.
    static QString idFor(const QString& relativePath);

    // Splits an Exec value (escapes already undone) into program and arguments: double-quoted arguments
    // are unquoted first, then the field codes are expanded with no files ("%%" is "%", %f %F %u %U and the
    // deprecated codes vanish). Nothing when a quote is left open, a field code is unknown or no program
    // is left.
    static std::optional<QStringList> commandLine(const QString& exec, const LaunchContext& context = {});
    // The Exec value, as written in the file, that starts `arguments` exactly: an argument holding a
    // reserved character (space, quote, backslash, $, `, …) is double-quoted with \" \` \$ \\ inside, "%" is
    // doubled, and the string escapes come last. `commandLine(*parse(...).value("Exec"))` reads it back.
    static QString execValue(const QStringList& arguments);
    // A string value as written in the file, \\ \n \t \r escaped; `value` reads it back.
    static QString stringValue(const QString& text);

    // A string value with its escapes (\s \n \t \r \\) undone; nothing when the key is absent.
    std::optional<QString> value(const QString& key) const;
    // A locale string for `locale` ("pt_BR", "sr_RS@latin", "de_DE.UTF-8"), falling back from
    // lang_COUNTRY@MODIFIER to the unlocalised key.
    QString localized(const QString& key, const QString& locale) const;
    // Only "true" is true.
    bool boolean(const QString& key) const;

    QString type() const { return value(QStringLiteral("Type")).value_or(QString()); }
    QString name(const QString& locale = {}) const { return localized(QStringLiteral("Name"), locale); }
    QString icon() const { return value(QStringLiteral("Icon")).value_or(QString()); }
    bool noDisplay() const { return boolean(QStringLiteral("NoDisplay")); }
    bool hidden() const { return boolean(QStringLiteral("Hidden")); }
    bool isApplication() const { return type() == QLatin1String("Application"); }

private:
    QHash<QString, QString> raw_; // key (with its [locale]) → value as written
};

} // namespace kuvo
