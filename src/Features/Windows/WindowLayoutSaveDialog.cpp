/*
 * Builds a modal dialog that asks for a name and passes it to the caller's function on acceptance.
 * Control returns to the caller while the dialog is still open, so the accept handler owns what it
 * needs or reaches it through the dialog.
 */
#include "Features/Windows/WindowLayoutSaveDialog.h"

#include "Support/Text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kuvo::WindowLayoutSaveDialog {

void ask(std::function<void(const QString&)> save) {
    // On the heap because show() does not wait; a local dialog would be destroyed as soon as this
    // function returned.
    auto* owned = new QDialog;
    QDialog& dialog = *owned;
    // Both accept() and reject() honour this flag, so either button also frees the child widgets.
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    dialog.setModal(true);
    dialog.setObjectName(QStringLiteral("kuvo.layouts.saveDialog"));
    dialog.setWindowTitle(T("Save the current layout"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(T("Save the current layout"));
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    auto* detail =
        new QLabel(T("Give it a name. Afterwards you can put every window back like this from this "
                     "menu, from Settings or with Ctrl+Alt + number."));
    detail->setWordWrap(true);
    layout->addWidget(detail);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("kuvo.layouts.saveName"));
    name->setPlaceholderText(T("Work, Monitor, Presentation…"));
    name->setFixedSize(260, 24);
    layout->addWidget(name);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(T("Save"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(T("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setFixedWidth(360);
    // The text is read at acceptance, while the line edit still exists. An empty name is passed on
    // too.
    QObject::connect(&dialog, &QDialog::accepted, &dialog,
                     [name, save = std::move(save)] { save(name->text()); });
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    name->setFocus();
}

} // namespace kuvo::WindowLayoutSaveDialog
