#pragma once

#include "Core/SettingsPage.h"
#include "KuvoKit/KuvoPaneMemory.h"

#include <QObject>
#include <optional>

namespace kuvo {

class Defaults;

// The selected settings page, remembered across launches under "kuvo.settings.lastPane".
class SettingsNavigation : public QObject {
    Q_OBJECT
public:
    explicit SettingsNavigation(Defaults* store = nullptr, QObject* parent = nullptr);

    SettingsPage page() const { return page_; }
    // Announces the change, then stores it; writing the same page stores it again.
    void setPage(SettingsPage page);

    std::optional<SettingsPage> selection() const { return page_; }
    // None keeps the selection.
    void setSelection(std::optional<SettingsPage> page);

Q_SIGNALS:
    void pageWillChange(SettingsPage page);
    void pageChanged(SettingsPage page);

private:
    KuvoPaneMemory memory_;
    SettingsPage page_;
};

} // namespace kuvo
