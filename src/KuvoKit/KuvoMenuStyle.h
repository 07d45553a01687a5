#pragma once

#include <QProxyStyle>

namespace kuvo {

// The desktop's style with two mends that a dark look needs: disabled texts (the menus' section titles)
// are drawn once, not etched with a lighter copy beside them, and in a dark menu the box or circle of an
// entry that can be checked gets an outline in the text's colour, where styles draw it in a shade of the
// menu's own.
class KuvoMenuStyle : public QProxyStyle {
public:
    // Over the style of that name (the application's own when empty or unknown).
    explicit KuvoMenuStyle(const QString& base = {});

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returned = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace kuvo
