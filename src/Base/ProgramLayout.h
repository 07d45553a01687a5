#pragma once

// Where the program's files sit relative to each other. The build's install rules read these lines, so
// the executable's RUNPATH and the installed tree always agree with what the code looks for.

namespace kuvo::ProgramLayout {

// The application library, loaded by name through the executable's RUNPATH.
inline constexpr const char* applicationLibrary = "libkuvo_app.so";
// Its folder under the install prefix: private to the program, never on the loader's own path.
inline constexpr const char* privateLibraryFolder = "lib/kuvo-control";

} // namespace kuvo::ProgramLayout
