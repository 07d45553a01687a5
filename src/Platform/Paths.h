#pragma once

#include <QString>
#include <QStringList>

namespace kuvo {

// Every path of the program, computed from the environment at each call so tests can point HOME and
// the XDG variables at a temporary folder.
namespace Paths {
inline constexpr const char* bundleIdentifier = "com.kelvorand.kuvo.control";

QString home();
QString configHome();       // $XDG_CONFIG_HOME, else ~/.config
QString dataHome();         // $XDG_DATA_HOME, else ~/.local/share ("Application Support")
QString cacheHome();        // $XDG_CACHE_HOME, else ~/.cache ("Caches")
QStringList dataDirs();     // $XDG_DATA_DIRS (absolute entries), else /usr/local/share and /usr/share
QString defaultsFolder();   // configHome()/com.kelvorand.kuvo.control
QString cacheFolder();      // cacheHome()/com.kelvorand.kuvo.control
QStringList programFiles(); // the executable and the application library (the "bundle")
QString systemRoot(); // where /proc and /sys are: $KUVO_SYSTEM_ROOT when absolute (a test tree), else "/"
} // namespace Paths

} // namespace kuvo
