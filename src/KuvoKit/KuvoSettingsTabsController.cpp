/*
 * Builds a tab button and a stacked page for each pane and keeps the two in step. A click and
 * `select` both end in `selected`, which switches the page, saves the identifier, sets the title,
 * fits the window and tells the listener, in that order. A pane's index doubles as its button id,
 * its place in `buttons_` and its page number, so the four must be filled in the same order. While
 * the constructor runs, `isConfiguring_` limits `selected` to switching the page.
 */
#include "KuvoKit/KuvoSettingsTabsController.h"

#include "KuvoKit/KuvoKitText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kuvo {

KuvoSettingsTabsController::KuvoSettingsTabsController(QString appName, std::vector<KuvoSettingsPane> panes,
                                                       KuvoPaneMemory memory, QWidget* parent)
    : QWidget(parent), panes_(std::move(panes)), memory_(std::move(memory)), appName_(std::move(appName)),
      group_(new QButtonGroup(this)), stack_(new QStackedWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(2);
    bar->addStretch(1);
    column->addLayout(bar);
    column->addWidget(stack_, 0, Qt::AlignHCenter | Qt::AlignTop);

    QStringList identifiers;
    for (const KuvoSettingsPane& pane : panes_)
        identifiers << pane.id;
    const QString first = identifiers.value(0);
    // The first identifier is the fallback for a remembered pane that is no longer there.
    const QString chosen = memory_.restoreIdentifier(identifiers, first);

    isConfiguring_ = true;
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        const KuvoSettingsPane& pane = panes_[i];
        auto* button = new QToolButton(this);
        button->setText(pane.title);
        button->setIcon(QIcon::fromTheme(pane.systemImage));
        button->setAccessibleDescription(pane.title);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setObjectName(pane.id);
        group_->addButton(button, static_cast<int>(i));
        bar->addWidget(button);
        buttons_.push_back(button);
        auto* page = new QWidget(stack_);
        page->setFixedSize(pane.contentSize);
        auto* inner = new QVBoxLayout(page);
        inner->setContentsMargins(0, 0, 0, 0);
        // Every pane's view is built here, once, not when its tab is first opened; a pane without
        // `makeView` gets an empty page.
        if (pane.makeView) inner->addWidget(pane.makeView(), 0, Qt::AlignCenter);
        stack_->addWidget(page);
    }
    bar->addStretch(1);
    // The group is exclusive, so a change of tab toggles twice, the old button off and the new one
    // on; only the second counts. Connected before the `select` below, which needs it to bring up
    // the first page.
    connect(group_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked) selected(index);
    });
    select(chosen);
    isConfiguring_ = false;
    // Saved here because `selected` skipped it during set-up; a fallback thus replaces an outdated
    // identifier.
    memory_.saveIdentifier(chosen);
}

void KuvoSettingsTabsController::select(const QString& paneID) {
    for (std::size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == paneID) {
            // Checking a button that is already checked emits no signal, so the selection is run
            // directly; title, size and `onSelect` are handled again. With duplicate identifiers
            // the first pane wins.
            if (buttons_[i]->isChecked())
                selected(static_cast<int>(i));
            else
                buttons_[i]->setChecked(true);
            return;
        }
}

QString KuvoSettingsTabsController::selectedPaneID() const {
    return selectedPane().id;
}

const KuvoSettingsPane& KuvoSettingsTabsController::selectedPane() const {
    // The id is -1 while no button is checked; the first pane stands in, which is why the list
    // must not be empty.
    const int index = group_->checkedId();
    return index >= 0 ? panes_[static_cast<std::size_t>(index)] : panes_.front();
}

QString KuvoSettingsTabsController::windowTitle(const QString& appName, const KuvoSettingsPane& pane,
                                                std::size_t paneCount, KuvoLanguage language) {
    if (paneCount != 1) return pane.title;
    return KuvoKitStrings::text(KuvoKitText::settingsWindowTitle, {appName}, language);
}

void KuvoSettingsTabsController::selected(int index) {
    if (index < 0 || index >= static_cast<int>(panes_.size())) return;
    stack_->setCurrentIndex(index);
    if (isConfiguring_) return;
    const KuvoSettingsPane& pane = panes_[static_cast<std::size_t>(index)];
    memory_.saveIdentifier(pane.id);
    const QString title = windowTitle(appName_, pane, panes_.size());
    setWindowTitle(title);
    // Without a parent this widget is its own window and already has the title.
    if (QWidget* top = window(); top != this) top->setWindowTitle(title);
    fitWindow();
    if (onSelect) onSelect(pane.id);
}

void KuvoSettingsTabsController::fitWindow() {
    const QSize contentSize = selectedPane().contentSize;
    // Fixes the stack first, because the window's size hint below is worked out from it.
    stack_->setFixedSize(contentSize);
    QWidget* top = window();
    if (top == this) return;
    // The top-left corner stays where it is; the window takes the pane's size below the tabs.
    const QPoint corner = top->pos();
    // The layouts between the pane and the window would learn of the new size only from posted requests.
    for (QWidget* widget = stack_->parentWidget(); widget != nullptr && widget != top;
         widget = widget->parentWidget())
        widget->updateGeometry();
    // The hint includes the tab bar. A 400 by 300 pane under a bar 520 wide and 60 high gives 520
    // by 360, so the wider tabs are not cut off.
    top->setFixedSize(top->sizeHint().expandedTo(contentSize));
    top->move(corner);
}

} // namespace kuvo
