#pragma once

#include "App/BaseFeature.h"

namespace kuvo {

struct AppContext;

// The "sound" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch.
class SoundFeature : public BaseFeature {
    Q_OBJECT
public:
    explicit SoundFeature(AppContext& context, QObject* parent = nullptr);
};

} // namespace kuvo
