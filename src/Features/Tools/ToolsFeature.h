#pragma once

#include "App/BaseFeature.h"

namespace kuvo {

struct AppContext;

// The "tools" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch.
class ToolsFeature : public BaseFeature {
    Q_OBJECT
public:
    explicit ToolsFeature(AppContext& context, QObject* parent = nullptr);
};

} // namespace kuvo
