#pragma once

#include "Core/Command.h"
#include "Core/ModuleItemLook.h"
#include "Core/NotchTabContent.h"
#include "Core/StatusItemBadge.h"
#include "Core/StatusMenuSection.h"

#include <QObject>
#include <QString>
#include <vector>

class QWidget;

namespace kuvo {

class Defaults;
struct SettingsPageContext;

// One user-switchable module. Switching `isEnabled` stores the choice under "feature.<id>.enabled" and
// starts or stops the module at once; constructing a module never starts it.
//
// A module also contributes to the shell through the hooks below. Each is empty by default; the shell
// asks every module in the manager's listing order and never names one.
class BaseFeature : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
public:
    // `englishName` and `englishBlurb` are catalogue keys, translated once here.
    BaseFeature(Defaults& defaults, QString featureID, const char* englishName, QString symbol,
                const char* englishBlurb, bool enabledByDefault, QObject* parent = nullptr);
    ~BaseFeature() override;

    const QString& id() const { return featureID_; }
    const QString& featureID() const { return featureID_; }
    const QString& displayName() const { return displayName_; }
    const QString& symbol() const { return symbol_; }
    const QString& blurb() const { return blurb_; }
    virtual bool needsAccessibility() const { return false; }

    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);

    virtual void start() {}
    virtual void stop() {}
    // Quit work, in listing order, before the services go; each module bounds its own wait.
    virtual void prepareForQuit() {}

    // The module's settings page, built each time the page shows (the window owns it). None shows the
    // page with the module's header alone.
    virtual QWidget* makeSettingsPage(const SettingsPageContext& context);
    // Its blocks of the main status menu, asked each time the menu opens.
    virtual std::vector<StatusMenuSection> statusMenuSections() { return {}; }
    // The menu of its own tray icon, above the shell's "Settings…"; asked each time it opens.
    virtual StatusMenuEntries ownStatusMenu() { return {}; }
    // What it shows on the program's tray icon; asked again after `statusItemChanged`.
    virtual StatusItemBadge statusItemBadge() const { return {}; }
    // The look of its own tray icon: its symbol and name unless the module says otherwise.
    virtual ModuleItemLook ownItemLook() const { return {symbol_, displayName_}; }
    // The menus are about to open or have closed (a panel can step aside meanwhile).
    virtual void statusMenuWillOpen() {}
    virtual void statusMenuDidClose() {}
    // The notch tabs it fills.
    virtual std::vector<NotchTabContent> notchTabs() { return {}; }
    // Its commands in the command bar, built each time the bar opens.
    virtual std::vector<Command> commands() { return {}; }

    static QString enabledKey(const QString& featureID);

Q_SIGNALS:
    void enabledChanged(bool enabled);
    // The badge or the look of its own tray icon changed.
    void statusItemChanged();

protected:
    Defaults& defaults() const { return defaults_; }

private:
    Defaults& defaults_;
    const QString featureID_;
    const QString displayName_;
    const QString symbol_;
    const QString blurb_;
    bool isEnabled_;
};

} // namespace kuvo
