#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kuvo::XSettingsData {

// The integer setting `name` of an _XSETTINGS_SETTINGS property; none when it is absent, of another
// kind or the data is cut short.
std::optional<std::int32_t> integer(const QByteArray& data, const QString& name);

} // namespace kuvo::XSettingsData
