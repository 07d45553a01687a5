#pragma once

#include "Core/SettingsPage.h"
#include "KuvoKit/KuvoSettingsPage.h"
#include "KuvoKit/PermissionRow.h"
#include "Support/QueuedOnce.h"

#include <functional>

class QVBoxLayout;

namespace kuvo {

class BaseFeature;
class KuvoSection;

// A module's settings page: the module's header, then a body laid out from the module again whenever it
// changes, which holds the page's sections while the module is on and nothing while it is off. A flip of
// the module's switch rebuilds the body; a page schedules rebuilds for its own module's signals.
class KuvoModulePage : public KuvoSettingsPage {
    Q_OBJECT
public:
    // The body as it stands.
    QWidget* body() const { return body_; }

    // A missing permission's warning in a section of its own.
    static KuvoSection* permissionSection(PermissionRow::Kind kind, std::function<void()> grant);

protected:
    // `drawEnabled` shows the sections and the switch on with the module off (pictures of the pages).
    KuvoModulePage(BaseFeature& feature, SettingsPage page, bool drawEnabled, QWidget* parent);

    bool drawEnabled() const { return drawEnabled_; }
    // Rebuilds on a later turn of the loop, once however often it is asked meanwhile.
    void scheduleRebuild() { rebuildSoon_.schedule(); }
    // Puts a new body in place of the old one, which goes on a later turn: a control in it may be inside
    // its own click. `fill` lays out the sections, and runs only while the module shows.
    void replaceBody(const std::function<void(QVBoxLayout&)>& fill);

private:
    // Lays out the body through replaceBody; each page calls it once from its constructor.
    virtual void rebuild() = 0;

    BaseFeature& module_;
    bool drawEnabled_;
    QWidget* body_ = nullptr;
    QueuedOnce rebuildSoon_{this, [this] { rebuild(); }};
};

} // namespace kuvo
