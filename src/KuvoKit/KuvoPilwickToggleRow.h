#pragma once

#include "KuvoKit/KuvoToggleRow.h"

namespace kuvo {

class Defaults;

// The switch for the mascot's place on the About icon, in the user's own kit language.
class KuvoPilwickToggleRow : public KuvoToggleRow {
    Q_OBJECT
public:
    // `defaultVisible` is shown while nothing is stored.
    explicit KuvoPilwickToggleRow(bool defaultVisible, Defaults* defaults = nullptr,
                                  QWidget* parent = nullptr);
};

} // namespace kuvo
