#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kuvo {

class Defaults;

// Which modules have a tray icon of their own. The settings write the choice; the status item follows it.
class ModuleIcons : public QObject {
    Q_OBJECT
public:
    // The modules that may have an icon, in this order.
    static const QStringList& available();
    static QString key(const QString& id) {
        return QStringLiteral("feature.") + id + QStringLiteral(".menuBarIcon");
    }

    explicit ModuleIcons(Defaults& defaults, QObject* parent = nullptr);

    // The program's choice. The composition root (or a test) sets what it returns; none before that.
    static ModuleIcons* shared();
    static void setShared(ModuleIcons* icons);

    const QSet<QString>& enabled() const { return enabled_; }
    // An id outside `available` is ignored and nothing is stored.
    void set(const QString& id, bool enabled);

Q_SIGNALS:
    void enabledChanged(const QSet<QString>& enabled);

private:
    Defaults& defaults_;
    QSet<QString> enabled_;
};

} // namespace kuvo
