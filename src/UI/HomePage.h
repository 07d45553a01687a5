#pragma once

#include "Core/SettingsPageContext.h"
#include "KuvoKit/KuvoSettingsPage.h"

namespace kuvo {

class SettingToggle;

// The first page: the program, every module's switch, and the settings that belong to no module.
class HomePage : public KuvoSettingsPage {
    Q_OBJECT
public:
    explicit HomePage(const SettingsPageContext& context, QWidget* parent = nullptr);

    SettingToggle* loginToggle() const { return loginToggle_; }
    // The write side of the login switch: on failure the switch shows the real state and the subtitle
    // the failure.
    void setLogin(bool on);

private:
    QWidget* header();
    QWidget* modules();
    QWidget* general();
    QWidget* aboutLink();

    SettingsPageContext context_;
    SettingToggle* loginToggle_ = nullptr;
};

} // namespace kuvo
