/*
 * Looks for a banner among the given windows and closes the first one it can. Position and size
 * are tested before anything else, so closeButton() walks the element tree only of small windows
 * near the top of the screen. Pressing a matching button is preferred, and cancelling the window's
 * element is the fallback.
 */
#include "Support/SystemBannerDismisser.h"

#include <QDebug>
#include <QStringList>
#include <array>

namespace kuvo::SystemBannerDismisser {

void dismissSoon(double) {}

bool looksLikeBanner(const QRectF& frame) {
    // A frame of 599 by 239 at top 139 passes, while a width of 600 alone is enough to fail.
    return frame.height() < 240 && frame.width() < 600 && frame.top() < 140;
}

Element* closeButton(Element& element, int depth) {
    if (depth > 6) return nullptr;
    const auto children = element.children();
    if (!children) return nullptr;
    static const std::array<QLatin1String, 6> words{QLatin1String("cerrar"),    QLatin1String("close"),
                                                    QLatin1String("descartar"), QLatin1String("dismiss"),
                                                    QLatin1String("ocultar"),   QLatin1String("hide")};
    for (Element* child : *children) {
        if (!child) continue;
        if (child->role() == QLatin1String("AXButton")) {
            const std::vector<QString> texts = child->texts();
            // The texts are joined and lowered, so a word may stand in any of them and in any
            // case: "Cerrar aviso" matches "cerrar".
            const QString text = QStringList(texts.begin(), texts.end()).join(QLatin1Char(' ')).toLower();
            for (const QLatin1String word : words)
                if (text.contains(word)) return child;
        }
        // A button whose texts did not match is searched too, and a whole branch is finished
        // before the next sibling.
        if (Element* found = closeButton(*child, depth + 1)) return found;
    }
    return nullptr;
}

bool attempt(const std::vector<Window>& windows) {
    for (const Window& window : windows) {
        // A window with an unknown frame cannot be judged, so it is passed over and left open.
        if (!window.element || !window.frame || !looksLikeBanner(*window.frame)) continue;
        if (Element* button = closeButton(*window.element)) {
            button->press();
            qInfo().noquote() << QStringLiteral("Kuvo Control: aviso de Control Center cerrado (%1×%2)")
                                     .arg(static_cast<long long>(window.frame->width()))
                                     .arg(static_cast<long long>(window.frame->height()));
            return true;
        }
        // Reached only when no close button was found. If the cancel is refused, the search goes
        // on with the next window.
        if (window.element->cancel()) {
            qInfo().noquote() << QStringLiteral("Kuvo Control: aviso de Control Center cancelado");
            return true;
        }
    }
    return false;
}

} // namespace kuvo::SystemBannerDismisser
