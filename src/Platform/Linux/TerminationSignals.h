#pragma once

namespace kuvo {

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop, so quit work (ending a
// keep-awake session, finishing clipboard writes) runs when the session or the user stops the program.
// Needs the application object; installs once.
void quitOnTerminationSignals();

} // namespace kuvo
