/*
 * Keeps a feature's on/off flag in memory and in Defaults, and starts or stops the feature when
 * the flag changes. The constructor only restores the flag, without calling start().
 */
#include "Core/BaseFeature.h"

#include "Support/Defaults.h"
#include "Support/Text.h"

namespace kuvo {

BaseFeature::BaseFeature(Defaults& defaults, QString featureID, const char* englishName, QString symbol,
                         const char* englishBlurb, bool enabledByDefault, QObject* parent)
    : QObject(parent), defaults_(defaults), featureID_(std::move(featureID)), displayName_(T(englishName)),
      symbol_(std::move(symbol)), blurb_(T(englishBlurb)),
      isEnabled_(defaults.boolean(enabledKey(featureID_)).value_or(enabledByDefault)) {
    setObjectName(featureID_);
}

BaseFeature::~BaseFeature() = default;

QWidget* BaseFeature::makeSettingsPage(const SettingsPageContext&) {
    return nullptr;
}

QString BaseFeature::enabledKey(const QString& featureID) {
    // For the id "clock" the key is "feature.clock.enabled"; changing this shape would orphan
    // stored choices.
    return QStringLiteral("feature.") + featureID + QStringLiteral(".enabled");
}

void BaseFeature::setEnabled(bool enabled) {
    if (enabled == isEnabled_) return;
    isEnabled_ = enabled;
    defaults_.set(enabledKey(featureID_), enabled);
    // Directly connected listeners run with the new flag already set, but before start() or
    // stop().
    Q_EMIT enabledChanged(enabled);
    if (enabled)
        start();
    else
        stop();
}

} // namespace kuvo
