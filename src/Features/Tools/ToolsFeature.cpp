#include "Features/Tools/ToolsFeature.h"

#include "Core/FeatureContext.h"
#include "Support/Text.h"

namespace kuvo {

ToolsFeature::ToolsFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("tools"), "Tools",
                  QStringLiteral("wrench.and.screwdriver.fill"),
                  "Screenshots (scrolling ones too), copy text from the screen, mute the microphone, lock "
                  "the keyboard to clean it and hide desktop icons.",
                  true, parent) {}

StatusMenuEntries ToolsFeature::menuEntries(const MenuState& state) {
    return {StatusMenuEntry::header(T("Tools")),
            StatusMenuEntry::unavailable(T("Capture an area…")),
            StatusMenuEntry::unavailable(T("Scrolling capture…")),
            StatusMenuEntry::unavailable(T("Copy text from the screen…")),
            StatusMenuEntry::unavailable(T("Mute the microphone"), state.microphoneMuted),
            StatusMenuEntry::unavailable(T("Lock the keyboard for 30 s (to clean it)")),
            StatusMenuEntry::unavailable(T("Hide desktop icons"), state.desktopIconsHidden)};
}

std::vector<StatusMenuSection> ToolsFeature::statusMenuSections() {
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::commands, menuEntries(menuState())}};
}

StatusMenuEntries ToolsFeature::ownStatusMenu() {
    StatusMenuEntries entries{StatusMenuEntry::separator()};
    for (StatusMenuEntry& entry : menuEntries(menuState()))
        entries.push_back(std::move(entry));
    return entries;
}

std::vector<Command> ToolsFeature::commands() {
    const QString group = T("Tools");
    const MenuState state = menuState();
    // No tool declares a shortcut yet, so every subtitle is the group alone.
    const auto tool = [&group](const char* id, QString title, const char* symbol, const char* words) {
        return Command{QString::fromUtf8(id),
                       std::move(title),
                       group,
                       QString::fromUtf8(symbol),
                       QString::fromUtf8(words) + QLatin1Char(' ') + group,
                       [] {}};
    };
    return {
        tool("tools.capture", T("Capture an area"), "camera.viewfinder",
             "captura pantallazo screenshot zona area recorte"),
        tool("tools.scrollCapture", T("Scrolling capture"), "scroll",
             "captura pantallazo screenshot scroll desplazar larga web entera"),
        tool("tools.ocr", T("Copy text from the screen"), "text.viewfinder", "ocr texto reconocer scan"),
        tool("tools.color", T("Copy a colour from the screen"), "eyedropper", "color picker hex cuentagotas"),
        tool("tools.mic", state.microphoneMuted ? T("Unmute the microphone") : T("Mute the microphone"),
             "mic.slash.fill", "micro microfono microphone mute callar"),
        tool("tools.lock", T("Lock the keyboard for 30 s"), "keyboard", "teclado limpiar clean"),
        tool("tools.desktop", state.desktopIconsHidden ? T("Show desktop icons") : T("Hide desktop icons"),
             "menubar.dock.rectangle", "escritorio desktop iconos limpio"),
        tool("tools.dim", T("Dim below the minimum"), "sun.min.fill",
             "brillo brightness oscuro dark noche night"),
        tool("tools.undim", T("Back to normal brightness"), "sun.max.fill", "brillo brightness claro"),
    };
}

} // namespace kuvo
