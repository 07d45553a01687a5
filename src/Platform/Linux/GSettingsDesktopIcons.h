#pragma once

#include "Platform/DesktopIcons.h"

#include <memory>

namespace kuvo {

// The desktop icons through the first installed GSettings schema, of the known desktops, that has the
// key "show-desktop-icons". GSettings stops the program on a schema or key it does not have, so both are
// looked up first; with none of them it is unavailable.
class GSettingsDesktopIcons final : public DesktopIcons {
public:
    GSettingsDesktopIcons();
    ~GSettingsDesktopIcons() override;
    GSettingsDesktopIcons(const GSettingsDesktopIcons&) = delete;
    GSettingsDesktopIcons& operator=(const GSettingsDesktopIcons&) = delete;

    // The schemas tried, in order.
    static constexpr const char* schemas[] = {"org.mate.background", "org.nemo.desktop",
                                              "org.gnome.desktop.background"};
    static constexpr const char* key = "show-desktop-icons";

    bool isAvailable() const override { return settings_ != nullptr; }
    bool hidden() const override;
    void setHidden(bool hidden) override;

private:
    struct Unref {
        void operator()(void* object) const;
    };
    std::unique_ptr<void, Unref> settings_; // a GSettings
};

} // namespace kuvo
