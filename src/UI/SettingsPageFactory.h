#pragma once

#include "UI/SettingsPage.h"
#include "UI/SettingsPageContext.h"

#include <QWidget>
#include <functional>

namespace kuvo {

class BaseFeature;

// Builds the view of a settings page. A module's own page registers its builder; until then the page
// shows the module header alone.
class SettingsPageFactory {
public:
    using Builder = std::function<QWidget*(const SettingsPageContext&)>;

    // Returns the builder it replaces; an empty builder puts the header-only page back.
    static Builder registerPage(SettingsPage page, Builder builder);
    static QWidget* build(SettingsPage page, const SettingsPageContext& context);
    // The module a page belongs to, if any.
    static BaseFeature* featureFor(SettingsPage page, const SettingsPageContext& context);
    // A module page holding only its header.
    static QWidget* headerOnly(SettingsPage page, const SettingsPageContext& context);
};

} // namespace kuvo
