#pragma once

#include "Platform/DesktopIcons.h"

#include <memory>
#include <string>

namespace kuvo {

// The desktop icons through the GSettings schema of the running desktop (named in XDG_CURRENT_DESKTOP)
// that has the key "show-desktop-icons". A schema merely installed is not enough: its key does nothing
// where another desktop runs. GSettings stops the program on a schema or key it does not have, so both are
// looked up first; without them, or on a desktop not listed, it is unavailable.
class GSettingsDesktopIcons final : public DesktopIcons {
public:
    // `currentDesktop`: the colon-separated names of XDG_CURRENT_DESKTOP.
    explicit GSettingsDesktopIcons(const std::string& currentDesktop = runningDesktop());
    static std::string runningDesktop();
    ~GSettingsDesktopIcons() override;
    GSettingsDesktopIcons(const GSettingsDesktopIcons&) = delete;
    GSettingsDesktopIcons& operator=(const GSettingsDesktopIcons&) = delete;

    // The desktops whose file manager draws the icons, and the schema it follows.
    struct DesktopSchema {
        const char* desktop;
        const char* schema;
    };
    static constexpr DesktopSchema schemas[] = {{"MATE", "org.mate.background"},
                                                {"X-Cinnamon", "org.nemo.desktop"},
                                                {"Cinnamon", "org.nemo.desktop"},
                                                {"GNOME", "org.gnome.desktop.background"}};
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
