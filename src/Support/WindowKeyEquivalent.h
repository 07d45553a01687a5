#pragma once

class QKeyEvent;

namespace kuvo {

namespace WindowKeyEquivalent {

// The close key of our own windows: Ctrl+W, the Linux convention. Only a key press with Control as the
// one modifier among Shift, Control, Alt and Meta; Caps Lock and the keypad flag do not count.
bool isClose(const QKeyEvent& event);

} // namespace WindowKeyEquivalent

} // namespace kuvo
