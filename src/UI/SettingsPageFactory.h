#pragma once

#include "Core/SettingsPage.h"
#include "Core/SettingsPageContext.h"

#include <QWidget>

namespace kuvo {

class BaseFeature;

// Builds the view of a settings page: the home and about pages itself, a module's page through the
// module, and the module header alone for a module that has no page of its own yet.
class SettingsPageFactory {
public:
    static QWidget* build(SettingsPage page, const SettingsPageContext& context);
    // The module a page belongs to, if any.
    static BaseFeature* featureFor(SettingsPage page, const SettingsPageContext& context);
    // A module page holding only its header.
    static QWidget* headerOnly(SettingsPage page, const SettingsPageContext& context);
};

} // namespace kuvo
