/*
 * Lays out a permission as a state mark, two lines of text and a button over a capsule that the
 * row paints itself. The granted state is read once, in the constructor, and sets the mark, the
 * button's label and whether it can be pressed; nothing here changes it later, so a new state
 * needs a new row. The text lines take whatever width is left and shrink, then elide, to fit it. A
 * press only runs the caller's callback.
 */
#include "KuvoKit/KuvoPermissionRow.h"

#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoTheme.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace kuvo {

namespace {

// The round state mark.
class StatusMark : public QWidget {
public:
    StatusMark(bool granted, QWidget* parent) : QWidget(parent), granted_(granted) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(granted_ ? KuvoTheme::statusGranted() : KuvoTheme::statusDenied());
        painter.drawEllipse(rect());
        painter.setPen(QColor::fromRgbF(0, 0, 0, 0.7f));
        painter.setFont(kuvoFont(8, QFont::Black));
        painter.drawText(rect(), Qt::AlignCenter, granted_ ? QStringLiteral("✓") : QStringLiteral("!"));
    }

private:
    bool granted_;
};

// The capsule "Set Up" or "Granted" button.
class GrantButton : public QAbstractButton {
public:
    GrantButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setFont(KuvoTheme::Font::grantLabel());
        setCursor(Qt::PointingHandCursor);
    }
    // At least 60 wide, else the text plus 10 on each side: an advance of 30 gives 60, one of 70
    // gives 90.
    QSize sizeHint() const override {
        return {std::max(60, QFontMetrics(font()).horizontalAdvance(text()) + 20), 26};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so fill and text dim together.
        painter.setOpacity(isEnabled() ? 1.0 : 0.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KuvoTheme::surfaceRaised());
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(KuvoTheme::textPrimary());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// One line that shrinks to 85 % of its size before it cuts its text short with an ellipsis.
class ShrinkingLine : public QWidget {
public:
    ShrinkingLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
        : QWidget(parent), text_(text), color_(color) {
        setFont(font);
        // With the width hint ignored, a long text cannot widen the row; the line takes the width
        // it is given and adapts to it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Measured at the full font size, so the line keeps its height when the text shrinks.
        setFixedHeight(QFontMetrics(font).height());
        setToolTip(text);
    }
    QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text_), height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Text and font are set once, so only a new width can change the result. It is published
        // as a property because this class is private to the file.
        setProperty(KuvoPermissionRow::fitsProperty, fitting().has_value());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont line = font();
        // When no size fits, the smallest one is used and the elision below does the cutting. Both
        // places must use the same 0.85 and truncation, or the line would paint at a size that was
        // never tried.
        line.setPixelSize(fitting().value_or(static_cast<int>(font().pixelSize() * 0.85)));
        painter.setFont(line);
        painter.setPen(color_);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(line).elidedText(text_, Qt::ElideRight, width()));
    }

private:
    // The largest pixel size down to 85 % at which the text fits; none when even that cuts it.
    std::optional<int> fitting() const {
        // Expects a font sized in pixels: pixelSize() is -1 for one sized in points, and the loop
        // would then try nothing.
        QFont line = font();
        const int full = line.pixelSize();
        // The lower bound is truncated: from 13, 0.85 gives 11.05, so 13, 12 and 11 are tried in
        // that order and the first that fits wins.
        for (int size = full; size >= static_cast<int>(full * 0.85) && size > 0; --size) {
            line.setPixelSize(size);
            if (QFontMetrics(line).horizontalAdvance(text_) <= width()) return size;
        }
        return std::nullopt;
    }

    QString text_;
    QColor color_;
};

} // namespace

KuvoPermissionRow::KuvoPermissionRow(const QString& title, const QString& detail, bool granted,
                                     KuvoLanguage language, std::function<void()> grant, QWidget* parent)
    : QWidget(parent), granted_(granted) {
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    row->addWidget(new StatusMark(granted, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // This stretch and its twin below the lines share the spare height, which keeps the pair
    // centred.
    texts->addStretch(1);
    texts->addWidget(new ShrinkingLine(title, KuvoTheme::Font::rowTitle(), KuvoTheme::textPrimary(), this));
    texts->addWidget(new ShrinkingLine(detail, KuvoTheme::Font::rowDetail(), KuvoTheme::textDetail(), this));
    texts->addStretch(1);
    // The only item with a stretch factor, so the texts get all the width that the mark and button
    // leave.
    row->addLayout(texts, 1);
    // Adds to the layout's spacing of 10, leaving 14 before the button.
    row->addSpacing(4);

    const QString label = KuvoKitTexts::text(granted ? KuvoKitText::granted : KuvoKitText::grant, language);
    button_ = new GrantButton(label, this);
    button_->setEnabled(!granted);
    // The callback is moved into the connection, which lives as long as the row; an empty one
    // makes the press do nothing.
    connect(button_, &QAbstractButton::clicked, this, [grant = std::move(grant)] {
        if (grant) grant();
    });
    row->addWidget(button_, 0, Qt::AlignVCenter);

    setAccessibleName(title + QStringLiteral(", ") + detail);
    setAccessibleDescription(granted ? label : QString());
}

void KuvoPermissionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KuvoTheme::surface());
    painter.drawRoundedRect(QRectF(rect()), rowHeight / 2.0, rowHeight / 2.0);
}

} // namespace kuvo
