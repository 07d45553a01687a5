#include "Support/WindowKeyEquivalent.h"

#include <QKeyEvent>

namespace kuvo::WindowKeyEquivalent {

bool isClose(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) return false;
    constexpr Qt::KeyboardModifiers counted =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((event.modifiers() & counted) != Qt::ControlModifier) return false;
    // The key, not the text: with Control held the text is a control character, and Caps Lock changes
    // only the case.
    return event.key() == Qt::Key_W;
}

} // namespace kuvo::WindowKeyEquivalent
