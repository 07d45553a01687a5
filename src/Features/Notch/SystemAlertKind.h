#pragma once

namespace kuvo {

// What a system notice is about; each kind has its own switch.
enum class SystemAlertKind { network, vpn, bluetooth, power };

} // namespace kuvo
