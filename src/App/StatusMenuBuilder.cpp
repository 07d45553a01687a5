#include "App/StatusMenuBuilder.h"

#include "App/StatusMenuTail.h"
#include "Core/BaseFeature.h"
#include "Support/Text.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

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

void separatorIfNotEmpty(QMenu& menu) {
    if (!menu.actions().isEmpty()) menu.addSeparator();
}

// Each block follows a separator unless it opens the menu.
void appendBand(QMenu& menu, const std::vector<StatusMenuSection>& sections, Band band) {
    for (const StatusMenuSection& section : sections) {
        if (section.band != band || section.entries.empty()) continue;
        separatorIfNotEmpty(menu);
        StatusMenuBuilder::append(menu, section.entries);
    }
}

} // namespace

QAction* StatusMenuBuilder::add(QMenu& menu, const QString& title, StatusMenuCommand command,
                                const QVariant& argument) const {
    QAction* action = menu.addAction(title);
    StatusMenuActions& actions = actions_;
    QObject::connect(action, &QAction::triggered, &menu,
                     [&actions, command, argument] { actions.perform(command, argument); });
    return action;
}

void StatusMenuBuilder::append(QMenu& menu, const StatusMenuEntries& entries) {
    using Kind = StatusMenuEntry::Kind;
    for (const StatusMenuEntry& entry : entries) {
        switch (entry.kind) {
        case Kind::separator:
            menu.addSeparator();
            break;
        case Kind::header:
            addHeader(menu, entry.title);
            break;
        case Kind::submenu: {
            QMenu* submenu = menu.addMenu(entry.title);
            submenu->menuAction()->setEnabled(entry.enabled);
            append(*submenu, entry.entries);
            break;
        }
        case Kind::note:
        case Kind::command: {
            QAction* action = entry.icon.isEmpty()
                                  ? menu.addAction(entry.title)
                                  : menu.addAction(QIcon::fromTheme(entry.icon), entry.title);
            action->setEnabled(entry.enabled);
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(*entry.checked);
            }
            if (entry.kind == Kind::command && entry.action)
                QObject::connect(action, &QAction::triggered, &menu, [run = entry.action] { run(); });
            break;
        }
        }
    }
}

QString StatusMenuBuilder::updateToVersionTitle(const QString& version, AppLanguage language) {
    QString prefix = QStringLiteral("Update to Version ");
    if (language == AppLanguage::portuguese)
        prefix = QStringLiteral("Atualizar para a versão ");
    else if (language == AppLanguage::spanish)
        prefix = QStringLiteral("Actualizar a la versión ");
    return prefix + version + QChar(0x2026);
}

void StatusMenuBuilder::buildMainMenu(QMenu& menu) const {
    menu.clear();
    std::vector<StatusMenuSection> sections;
    for (BaseFeature* module : modules_)
        for (StatusMenuSection& section : module->statusMenuSections())
            sections.push_back(std::move(section));
    appendBand(menu, sections, Band::session);
    separatorIfNotEmpty(menu);
    buildFeatureToggles(menu);
    appendBand(menu, sections, Band::commands);
    appendBand(menu, sections, Band::arrangement);
    if (!shell_.accessibilityGranted) {
        menu.addSeparator();
        add(menu, T("⚠️ Accessibility permission missing…"), StatusMenuCommand::grantAccessibility);
    }
    menu.addSeparator();
    add(menu, T("What's new…"), StatusMenuCommand::showWhatsNew);
    const auto tail = StatusMenuTail::append(menu, kAppName, actions_, shell_.updatesConfigured, language_);
    if (shell_.availableVersion && tail.checkForUpdates != nullptr)
        tail.checkForUpdates->setText(updateToVersionTitle(*shell_.availableVersion, language_));
}

void StatusMenuBuilder::buildModuleMenu(QMenu& menu, const QString& id) const {
    menu.clear();
    for (BaseFeature* module : modules_)
        if (module->featureID() == id) append(menu, module->ownStatusMenu());
    menu.addSeparator();
    add(menu, T("Settings…"), StatusMenuCommand::showSettings);
}

void StatusMenuBuilder::buildFeatureToggles(QMenu& menu) const {
    QMenu* modules = menu.addMenu(T("Modules"));
    for (const BaseFeature* module : modules_) {
        QAction* item =
            add(*modules, module->displayName(), StatusMenuCommand::toggleModule, module->featureID());
        item->setCheckable(true);
        item->setChecked(module->isEnabled());
    }
}

} // namespace kuvo
