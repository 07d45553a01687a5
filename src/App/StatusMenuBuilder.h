#pragma once

#include "App/StatusMenuCommand.h"
#include "App/StatusMenuState.h"
#include "Support/AppLanguage.h"

#include <QString>

class QAction;
class QMenu;

namespace kuvo {

// Fills the status menus from a state read at the moment of opening; every entry sends its command to
// the actions. Nothing is kept between two openings.
class StatusMenuBuilder {
public:
    // The property that marks a section header entry (shown, never chosen).
    static constexpr const char* headerProperty = "kuvoSectionHeader";

    StatusMenuBuilder(const StatusMenuState& state, StatusMenuActions& actions, AppLanguage language)
        : state_(state), actions_(actions), language_(language) {}

    void buildMainMenu(QMenu& menu) const;
    // The menu of a module's own tray icon.
    void buildModuleMenu(QMenu& menu, const QString& id) const;

    static QString updateToVersionTitle(const QString& version, AppLanguage language);
    // Hours and minutes, abbreviated ("1h 25m", "1m"); at least one minute.
    static QString abbreviatedDuration(qint64 seconds);
    // The 12 whole hours offered by "Keep awake until…", starting at the next full hour after `now`.
    static std::vector<QDateTime> clockTimes(const QDateTime& now);

private:
    QAction* add(QMenu& menu, const QString& title, StatusMenuCommand command,
                 const QVariant& argument = {}) const;
    static void addHeader(QMenu& menu, const QString& title);
    static void separatorIfNotEmpty(QMenu& menu);

    void buildKeepAwakeSection(QMenu& menu) const;
    void buildTimerSection(QMenu& menu) const;
    void buildFeatureToggles(QMenu& menu) const;
    void buildClipboardSection(QMenu& menu, const QString& pauseTitle) const;
    void buildToolsSection(QMenu& menu) const;
    void buildSoundSection(QMenu& menu) const;
    void buildLayoutsSection(QMenu& menu) const;

    const StatusMenuState& state_;
    StatusMenuActions& actions_;
    AppLanguage language_;
};

} // namespace kuvo
