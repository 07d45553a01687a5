#pragma once

#include "App/StatusMenuCommand.h"
#include "Core/StatusMenuEntry.h"
#include "Support/AppLanguage.h"

#include <QString>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace kuvo {

class BaseFeature;

// Fills the status menus at the moment of opening: the modules' blocks, asked of each module in listing
// order, inside the shell's own entries, which send their commands to the actions. Nothing is kept
// between two openings.
class StatusMenuBuilder {
public:
    // The property that marks a section header entry (shown, never chosen).
    static constexpr const char* headerProperty = "kuvoSectionHeader";

    // What the shell's own entries show.
    struct Shell {
        bool accessibilityGranted = true;
        bool updatesConfigured = false;
        std::optional<QString> availableVersion;
    };

    StatusMenuBuilder(std::vector<BaseFeature*> modules, Shell shell, StatusMenuActions& actions,
                      AppLanguage language)
        : modules_(std::move(modules)), shell_(std::move(shell)), actions_(actions), language_(language) {}

    // The session blocks, the modules list, the command and arrangement blocks, then the shell's end.
    void buildMainMenu(QMenu& menu) const;
    // The menu of a module's own tray icon: its own entries and "Settings…".
    void buildModuleMenu(QMenu& menu, const QString& id) const;

    // Appends the entries as menu items.
    static void append(QMenu& menu, const StatusMenuEntries& entries);
    static QString updateToVersionTitle(const QString& version, AppLanguage language);

private:
    QAction* add(QMenu& menu, const QString& title, StatusMenuCommand command,
                 const QVariant& argument = {}) const;
    void buildFeatureToggles(QMenu& menu) const;
    // The kit's closing block, its commands sent to the actions.
    void appendTail(QMenu& menu) const;

    const std::vector<BaseFeature*> modules_;
    const Shell shell_;
    StatusMenuActions& actions_;
    AppLanguage language_;
};

} // namespace kuvo
