#pragma once

#include <QObject>
#include <QString>

namespace kuvo {

class Defaults;

// One user-switchable module. Switching `isEnabled` stores the choice under "feature.<id>.enabled" and
// starts or stops the module at once; constructing a module never starts it.
class BaseFeature : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
public:
    // `englishName` and `englishBlurb` are catalogue keys, translated once here.
    BaseFeature(Defaults& defaults, QString featureID, const char* englishName, QString symbol,
                const char* englishBlurb, bool enabledByDefault, QObject* parent = nullptr);
    ~BaseFeature() override;

    const QString& id() const { return featureID_; }
    const QString& featureID() const { return featureID_; }
    const QString& displayName() const { return displayName_; }
    const QString& symbol() const { return symbol_; }
    const QString& blurb() const { return blurb_; }
    virtual bool needsAccessibility() const { return false; }

    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);

    virtual void start() {}
    virtual void stop() {}

    static QString enabledKey(const QString& featureID);

Q_SIGNALS:
    void enabledChanged(bool enabled);

protected:
    Defaults& defaults() const { return defaults_; }

private:
    Defaults& defaults_;
    const QString featureID_;
    const QString displayName_;
    const QString symbol_;
    const QString blurb_;
    bool isEnabled_;
};

} // namespace kuvo
