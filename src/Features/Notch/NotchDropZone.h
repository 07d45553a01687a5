#pragma once

namespace kuvo {

// Where files dragged over the open panel would land.
enum class NotchDropZone { none, shelf, airdrop };

} // namespace kuvo
