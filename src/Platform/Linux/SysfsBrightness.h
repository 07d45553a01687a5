#pragma once

#include "Platform/Brightness.h"

#include <QObject>
#include <QString>

namespace kuvo {

// The built-in display's backlight under <sysfs root>/class/backlight: the first device of type firmware,
// then platform, then raw. Levels are written through logind's SetBrightness on the caller's session,
// which needs no privileges for the active session; the call is sent without waiting for its answer.
class SysfsBrightness : public Brightness {
public:
    // `sysfsRoot` is $KUVO_SYSFS_ROOT when set, else /sys.
    explicit SysfsBrightness(QString sysfsRoot);
    static QString defaultRoot();

    std::optional<Reading> read() const override;
    bool write(int value) override;

    // The device's folder name, or empty without one.
    QString device() const;

private:
    QString root_;
    QObject calls_; // owns the calls still waiting for their answer
};

} // namespace kuvo
