#pragma once

#include <QString>
#include <functional>

namespace kuvo {

// The status menu's prompt for a layout name: a focused modal dialog with "Save" and "Cancel".
namespace WindowLayoutSaveDialog {

// Shows the dialog and returns at once; `save` gets the typed name when the user chooses "Save" (the store
// trims it), and nothing happens on "Cancel". The dialog goes when it closes.
void ask(std::function<void(const QString&)> save);

} // namespace WindowLayoutSaveDialog

} // namespace kuvo
