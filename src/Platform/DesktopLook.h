#pragma once

#include <QObject>
#include <optional>

namespace kuvo {

// What the desktop says about the look it wants: a dark or light colour scheme and fewer animations.
class DesktopLook : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // True for a dark scheme, false for a light one, none when the desktop states no preference.
    virtual std::optional<bool> prefersDark() const = 0;
    // Whether the desktop asks for fewer animations; false where it does not say.
    virtual bool reduceMotion() const = 0;
Q_SIGNALS:
    // Either value changed.
    void changed();
};

} // namespace kuvo
