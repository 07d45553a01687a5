/*
 * Each setter stores its value and emits at once, even when the value is the same as before.
 */
#include "Features/WindowSwitcher/SwitcherModel.h"

#include <utility>

namespace kuvo {

void SwitcherModel::setWindows(std::vector<SwitcherWindow> windows) {
    windows_ = std::move(windows);
    Q_EMIT changed();
}

// The index is not checked here; callers keep it in range. Listeners of changed() hear of it
// before those of selectionChanged().
void SwitcherModel::setSelection(int selection) {
    selection_ = selection;
    Q_EMIT changed();
    Q_EMIT selectionChanged(selection);
}

void SwitcherModel::setColumns(int columns) {
    columns_ = columns;
    Q_EMIT changed();
}

void SwitcherModel::setThumbnails(std::map<WindowId, QImage> thumbnails) {
    thumbnails_ = std::move(thumbnails);
    Q_EMIT changed();
}

void SwitcherModel::setFilter(const QString& filter) {
    filter_ = filter;
    Q_EMIT changed();
}

} // namespace kuvo
