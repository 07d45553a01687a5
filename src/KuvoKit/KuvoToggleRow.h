#pragma once

#include "KuvoKit/KuvoRowLabel.h"

namespace kuvo {

class KuvoToggle;

// A row label with the kit switch.
class KuvoToggleRow : public KuvoRowWithControl {
    Q_OBJECT
public:
    KuvoToggleRow(const QString& title, const std::optional<QString>& subtitle, bool on,
                  QWidget* parent = nullptr);

    KuvoToggle* toggle() const;
};

} // namespace kuvo
