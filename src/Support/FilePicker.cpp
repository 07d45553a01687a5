/*
 * Opens a file dialog that stays on top and hands the chosen paths to a callback. Both public
 * functions share open() and differ only in whether it filters for desktop entries and picks a
 * starting folder.
 */
#include "Support/FilePicker.h"

#include "Platform/Paths.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kuvo::FilePicker {

namespace {

// A named type, so that the calls to open() show what the flag means.
struct AppsOnly {
    bool value;
};

void open(const QString& message, const QString& prompt, AppsOnly appsOnly, Completion completion) {
    // Deletes itself on close, so it owns itself until the user answers.
    auto* dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog: a portal or GTK dialog would ignore the prompt label and the stay-on-top level.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowTitle(message);
    if (!prompt.isEmpty()) dialog->setLabelText(QFileDialog::Accept, prompt);
    if (appsOnly.value) {
        dialog->setNameFilter(QStringLiteral("*.desktop"));
        // When no applications folder exists, the dialog keeps its own starting folder.
        if (const QString folder = applicationsFolder(); !folder.isEmpty()) dialog->setDirectory(folder);
    }
    // The signal comes only when the user accepts, so a cancel just closes the dialog. The
    // connection holds the completion, which is released together with the dialog.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [completion = std::move(completion)](const QStringList& files) {
                         if (!files.isEmpty() && completion) completion(files);
                     });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

QString applicationsFolder() {
    // The order of the data folders decides: the first one with an "applications" folder wins.
    for (const QString& dir : Paths::dataDirs()) {
        const QString folder = dir + QStringLiteral("/applications");
        if (QFileInfo(folder).isDir()) return folder;
    }
    return {};
}

void choose(const QString& message, const QString& prompt, Completion completion) {
    open(message, prompt, AppsOnly{false}, std::move(completion));
}

void chooseApps(const QString& message, const QString& prompt, Completion completion) {
    open(message, prompt, AppsOnly{true}, std::move(completion));
}

} // namespace kuvo::FilePicker
