#pragma once

#include "Platform/DesktopLook.h"

#include <QDBusMessage>
#include <QString>
#include <QVariant>

namespace kuvo {

// The desktop portal's Settings interface (org.freedesktop.portal.Settings): the colour-scheme setting,
// and the reduced-motion one, or the desktop's animations switch where the portal passes that on. Read
// once without waiting, then kept up to date from SettingChanged; without a portal nothing is preferred.
class PortalDesktopLook : public DesktopLook {
    Q_OBJECT
public:
    explicit PortalDesktopLook(QObject* parent = nullptr);

    std::optional<bool> prefersDark() const override { return prefersDark_; }
    bool reduceMotion() const override;

    // The portal's colour-scheme value: 1 prefers dark, 2 prefers light, anything else no preference.
    static std::optional<bool> schemeFromPortal(const QVariant& value);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& group, const QString& key);
    // True when the value changed what this object reports.
    bool take(const QString& group, const QString& key, const QVariant& value);

    std::optional<bool> prefersDark_;
    // The portal's own reduced-motion value wins over the desktop's animations switch.
    std::optional<bool> reducedMotion_;
    std::optional<bool> animationsOff_;
};

} // namespace kuvo
