#pragma once

namespace kuvo::LogLevels {

// The program's own log categories print from info up, as a desktop session sends standard error to the
// journal; KUVO_DEBUG=1 asks for their debug lines too. Warnings always print, and QT_LOGGING_RULES (and
// QT_LOGGING_CONF), read after these rules, still choose any category's lines. Called before the
// application object exists.
void apply();

} // namespace kuvo::LogLevels
