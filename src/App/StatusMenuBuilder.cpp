/*
 * Turns what the modules offer, as plain entry values, into live menu items and places the shell's
 * own entries around them. buildMainMenu and buildModuleMenu clear the menu and rebuild it from
 * the top, so the order of their calls is the order on screen. Module entries go through append,
 * which recurses into submenus and connects commands to the entry's own callback; shell entries go
 * through add or appendTail and reach StatusMenuActions::perform instead.
 */
#include "App/StatusMenuBuilder.h"

#include "Core/BaseFeature.h"
#include "KuvoKit/KuvoLanguage.h"
#include "KuvoKit/KuvoStatusMenu.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <algorithm>

namespace kuvo {

namespace {

using Band = StatusMenuSection::Band;

const QString kAppName = QStringLiteral("Kuvo Control");

void addHeader(QMenu& menu, const QString& title) {
    QAction* header = menu.addAction(title);
    header->setEnabled(false);
    header->setProperty(StatusMenuBuilder::headerProperty, true);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
}

// Whether choosing the entry, or something under it, does anything.
bool choosable(const StatusMenuEntry& entry) {
    using Kind = StatusMenuEntry::Kind;
    // A disabled submenu counts as nothing to choose whatever it holds; so does one with just
    // headers, notes or commands without an action, at any depth.
    if (!entry.enabled) return false;
    if (entry.kind == Kind::command) return static_cast<bool>(entry.action);
    if (entry.kind == Kind::submenu)
        return std::any_of(entry.entries.begin(), entry.entries.end(), choosable);
    return false;
}

void separatorIfNotEmpty(QMenu& menu) {
    if (!menu.actions().isEmpty()) menu.addSeparator();
}

// Each block follows a separator unless it opens the menu.
void appendBand(QMenu& menu, const std::vector<StatusMenuSection>& sections, Band band) {
    for (const StatusMenuSection& section : sections) {
        // Empty blocks are skipped before the separator is added, so they leave no doubled line.
        if (section.band != band || section.entries.empty()) continue;
        separatorIfNotEmpty(menu);
        StatusMenuBuilder::append(menu, section.entries);
    }
}

} // namespace

QAction* StatusMenuBuilder::add(QMenu& menu, const QString& title, StatusMenuCommand command,
                                const QVariant& argument) const {
    QAction* action = menu.addAction(title);
    // The handler captures the receiver, not this builder: the entries outlive the builder, which
    // fillMenu keeps for one call, so the receiver must last as long as the menu.
    StatusMenuActions& actions = actions_;
    QObject::connect(action, &QAction::triggered, &menu,
                     [&actions, command, argument] { actions.perform(command, argument); });
    return action;
}

void StatusMenuBuilder::append(QMenu& menu, const StatusMenuEntries& entries) {
    using Kind = StatusMenuEntry::Kind;
    // Neighbouring exclusive choices share one group, which draws their radio marks.
    QActionGroup* choices = nullptr;
    for (const StatusMenuEntry& entry : entries) {
        // A non-exclusive entry ends the run: exclusive A and B, a plain entry, then exclusive C
        // give the groups A+B and C, so choosing C leaves A or B checked.
        if (!entry.exclusive) choices = nullptr;
        switch (entry.kind) {
        case Kind::separator:
            menu.addSeparator();
            break;
        case Kind::header:
            addHeader(menu, entry.title);
            break;
        case Kind::submenu: {
            QMenu* submenu = menu.addMenu(entry.title);
            // A submenu with nothing to choose is shown, not offered.
            submenu->menuAction()->setEnabled(choosable(entry));
            append(*submenu, entry.entries);
            break;
        }
        case Kind::note:
        case Kind::command: {
            QAction* action = menu.addAction(entry.title);
            if (!entry.icon.isEmpty())
                action->setIcon(Symbols::icon(entry.icon, menu.palette().color(QPalette::Text), 16));
            // An entry with nothing to do is shown, never offered.
            action->setEnabled(entry.enabled && (entry.kind == Kind::note || entry.action));
            // An entry without a checked value is not checkable at all, unlike one set to false.
            // setChecked does not emit triggered, so building the menu runs no callback.
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(*entry.checked);
            }
            if (entry.exclusive) {
                if (!choices) choices = new QActionGroup(&menu);
                choices->addAction(action);
            }
            // The callback is copied into the connection because the entries passed in by the
            // build methods are gone once the menu is built.
            if (entry.kind == Kind::command && entry.action)
                QObject::connect(action, &QAction::triggered, &menu, [run = entry.action] { run(); });
            break;
        }
        }
    }
}

// Any other language gets the English text; there, version 2.1 reads "Update to Version 2.1…".
QString StatusMenuBuilder::updateToVersionTitle(const QString& version, AppLanguage language) {
    QString prefix = QStringLiteral("Update to Version ");
    if (language == AppLanguage::portuguese)
        prefix = QStringLiteral("Atualizar para a versão ");
    else if (language == AppLanguage::spanish)
        prefix = QStringLiteral("Actualizar a la versión ");
    return prefix + version + QChar(0x2026);
}

void StatusMenuBuilder::appendTail(QMenu& menu) const {
    StatusMenuActions& actions = actions_;
    const auto send = [&actions](StatusMenuCommand command) {
        return [&actions, command] { actions.perform(command, {}); };
    };
    const KuvoStatusMenuTail tail = KuvoStatusMenu::appendFamilyTail(
        menu, kAppName,
        {send(StatusMenuCommand::showSettings), send(StatusMenuCommand::checkForUpdates),
         send(StatusMenuCommand::showAbout), send(StatusMenuCommand::quit)},
        KuvoLanguages::fromApp(language_));
    // Always listed; without a feed there is nothing to check.
    tail.checkForUpdates->setEnabled(shell_.updatesConfigured);
    // A waiting version changes the label only; choosing the entry still sends checkForUpdates.
    if (shell_.updatesConfigured && shell_.availableVersion)
        tail.checkForUpdates->setText(updateToVersionTitle(*shell_.availableVersion, language_));
}

void StatusMenuBuilder::buildMainMenu(QMenu& menu) const {
    menu.clear();
    // Each module is asked once and its blocks are kept for this build, because the bands are
    // walked one after another: a module with a session and a commands block appears in two
    // places.
    std::vector<StatusMenuSection> sections;
    for (BaseFeature* module : modules_)
        for (StatusMenuSection& section : module->statusMenuSections())
            sections.push_back(std::move(section));
    appendBand(menu, sections, Band::session);
    separatorIfNotEmpty(menu);
    buildFeatureToggles(menu);
    // These follow the Modules submenu directly, with no separator, so they read as one block with
    // it.
    for (const StatusMenuSection& section : sections)
        if (section.band == Band::modules) append(menu, section.entries);
    appendBand(menu, sections, Band::commands);
    appendBand(menu, sections, Band::arrangement);
    if (!shell_.accessibilityGranted) {
        menu.addSeparator();
        add(menu, T("⚠️ Accessibility permission missing…"), StatusMenuCommand::grantAccessibility);
    }
    menu.addSeparator();
    add(menu, T("What's new…"), StatusMenuCommand::showWhatsNew);
    appendTail(menu);
}

void StatusMenuBuilder::buildModuleMenu(QMenu& menu, const QString& id) const {
    menu.clear();
    for (BaseFeature* module : modules_)
        if (module->featureID() == id) append(menu, module->ownStatusMenu());
    menu.addSeparator();
    // Like the main menu's, it opens the window on the page shown last.
    add(menu, T("Settings…"), StatusMenuCommand::showSettings);
}

void StatusMenuBuilder::buildFeatureToggles(QMenu& menu) const {
    QMenu* modules = menu.addMenu(T("Modules"));
    for (const BaseFeature* module : modules_) {
        QAction* item =
            add(*modules, module->displayName(), StatusMenuCommand::toggleModule, module->featureID());
        item->setCheckable(true);
        // Shows the state at opening. Choosing the entry does not read this mark: perform flips
        // the module's own isEnabled, found by the id sent along.
        item->setChecked(module->isEnabled());
    }
}

} // namespace kuvo
