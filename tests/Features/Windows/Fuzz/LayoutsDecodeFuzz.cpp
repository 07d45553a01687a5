// libFuzzer target: decoding a saved layouts file. What decodes must encode and decode again to the same
// list.

#include "Features/Windows/WindowLayoutFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kuvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto layouts =
        WindowLayoutFile::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!layouts) return 0;
    const auto again = WindowLayoutFile::decode(WindowLayoutFile::encode(*layouts));
    if (!again || *again != *layouts) __builtin_trap();
    for (const WindowLayout& layout : *layouts)
        if (layout.appCount() > static_cast<int>(layout.windows.size())) __builtin_trap();
    return 0;
}
