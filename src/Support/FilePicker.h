#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kuvo {

// Non-modal open panels for one or more files. Both return at once; `completion` runs on the main thread
// with the chosen paths only when the user confirms a choice, never on cancel. Main thread only.
namespace FilePicker {

using Completion = std::function<void(const QStringList& paths)>;

void choose(const QString& message, const QString& prompt, Completion completion);

// Limited to desktop entries, starting in the system's applications folder.
void chooseApps(const QString& message, const QString& prompt, Completion completion);

// The first applications folder of $XDG_DATA_DIRS that exists; empty when none does.
QString applicationsFolder();

} // namespace FilePicker

} // namespace kuvo
