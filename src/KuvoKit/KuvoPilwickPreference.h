#pragma once

namespace kuvo {

class Defaults;

// Whether the mascot sits on the About icon outside the celebration.
namespace KuvoPilwickPreference {
inline constexpr const char* defaultsKey = "kuvo.pilwick.visible";
// The stored value when it is a Boolean, else `fallback`.
bool isVisible(const Defaults& defaults, bool fallback);
void setVisible(Defaults& defaults, bool visible);
} // namespace KuvoPilwickPreference

} // namespace kuvo
