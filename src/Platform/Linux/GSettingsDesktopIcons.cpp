/*
 * Picks one GSettings object at construction, then reads and writes one boolean key through it.
 * The key says "show", so hidden() and setHidden() both invert it. The constructor walks the table
 * in order and keeps the first entry whose desktop is running and whose schema has the key as a
 * boolean. Without one, settings_ stays null: hidden() gives false and setHidden() does nothing.
 */
#include "Platform/Linux/GSettingsDesktopIcons.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kuvo {

void GSettingsDesktopIcons::Unref::operator()(void* object) const {
    g_object_unref(object);
}

std::string GSettingsDesktopIcons::runningDesktop() {
    const char* names = std::getenv("XDG_CURRENT_DESKTOP");
    return names ? names : "";
}

GSettingsDesktopIcons::GSettingsDesktopIcons(const std::string& currentDesktop) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return;
    std::vector<std::string> running;
    // "ubuntu:GNOME" gives "ubuntu" (from 0, colon 6), then "GNOME" (from 7, colon clamped to the
    // size, 12); from = 13 ends the loop.
    for (std::size_t from = 0; from <= currentDesktop.size();) {
        const std::size_t colon = std::min(currentDesktop.find(':', from), currentDesktop.size());
        running.push_back(currentDesktop.substr(from, colon - from));
        from = colon + 1;
    }
    for (const DesktopSchema& known : schemas) {
        if (std::find(running.begin(), running.end(), known.desktop) == running.end()) continue;
        GSettingsSchema* schema = g_settings_schema_source_lookup(source, known.schema, TRUE);
        if (!schema) continue;
        bool usable = false;
        if (g_settings_schema_has_key(schema, key)) {
            GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key);
            // The boolean getter and setter below demand this type.
            usable =
                g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey), G_VARIANT_TYPE_BOOLEAN);
            g_settings_schema_key_unref(schemaKey);
        }
        // The settings object keeps its own reference to the schema, so the lookup's reference is
        // dropped either way.
        if (usable) settings_.reset(g_settings_new_full(schema, nullptr, nullptr));
        g_settings_schema_unref(schema);
        if (settings_) return;
    }
}

GSettingsDesktopIcons::~GSettingsDesktopIcons() = default;

bool GSettingsDesktopIcons::hidden() const {
    if (!settings_) return false;
    return !g_settings_get_boolean(static_cast<GSettings*>(settings_.get()), key);
}

void GSettingsDesktopIcons::setHidden(bool hidden) {
    if (!settings_) return;
    // The backend sends the change on its own thread and reads here see it at once; waiting for the
    // settings service to store it (g_settings_sync) would hold the program for as long as it hangs.
    g_settings_set_boolean(static_cast<GSettings*>(settings_.get()), key, hidden ? FALSE : TRUE);
}

} // namespace kuvo
