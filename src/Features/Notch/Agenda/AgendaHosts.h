#pragma once

namespace kuvo {

// The outside hosts the calendar links name, kept together.
namespace AgendaHosts {
// Meeting links on this host open in the Teams application when one handles its scheme.
inline constexpr const char* teamsWeb = "teams.microsoft.com";
// The maker's web site, where the calendar application is downloaded.
inline constexpr const char* maker = "kelvorand.com";
} // namespace AgendaHosts

} // namespace kuvo
