/*
 * Draws one entry straight onto a painter, from left to right: badge, pin, picture or file icon,
 * then up to two lines of text with the age below. A running x position carries the layout: what
 * comes before the text moves it on by its width plus a gap, and the text gets the rest up to the
 * right padding. Nothing is kept between calls, and a picture without a preview is not waited for;
 * asking for one is left to the rows view.
 */
#include "Features/Clipboard/ClipboardRow.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/CountText.h"
#include "Support/Text.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>
#include <cmath>

namespace kuvo {
namespace {

constexpr double rowPaddingX = 10;
constexpr double rowPaddingY = 7;
constexpr double rowGap = 10;
constexpr double badgeSide = 18;
constexpr double previewSide = 40;
constexpr double fileIconSide = 32;
// Two lines never show more: laying out the rest of a 20000-character text would cost milliseconds per row.
constexpr qsizetype rowTextPrefix = 300;

// The description trimmed of white space and line breaks, cut to what two lines can show.
QString rowShownText(const QString& text) {
    // Leading blanks are skipped before the cut, so that they don't use up the 300 characters: a
    // text behind 400 spaces still shows.
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.mid(start, rowTextPrefix).trimmed();
}

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with 0.14 comes
// out at 0.07.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

} // namespace

int ClipboardRow::previewPixels(const QWidget& host) {
    // Rounded up, so that a fractional scale doesn't give a side short of its box: 40 at a ratio
    // of 1.33 gives 54. The rows view asks its worker for this same side, the one paint looks up.
    return int(std::ceil(previewSide * host.devicePixelRatioF()));
}

QString ClipboardRow::timeAgo(ClipItem::Time date, ClipItem::Time now) {
    // Units are cut down, not rounded: 3599 s reads as 59 min and 86399 s as 23 h. A date ahead of
    // now, as after the clock was set back, gives a negative count and falls under the first case.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(now - date).count();
    if (s <= 4) return T("just now");
    if (s < 60) return T("%@ s ago", qint64(s));
    if (s < 3600) return T("%@ min ago", qint64(s / 60));
    if (s < 86400) return T("%@ h ago", qint64(s / 3600));
    return Tn(s / 86400, "%@ days ago", qint64(s / 86400));
}

void ClipboardRow::paint(QPainter& p, const QRectF& rect, const QWidget& host, ClipItem::Time now) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = KuvoSettingsMetrics::textPrimary().resolve(&host);
    const QColor secondary = KuvoSettingsMetrics::textSecondary().resolve(&host);
    const QColor tertiary = KuvoSettingsMetrics::textTertiary().resolve(&host);
    if (isSelected) {
        QPainterPath shape;
        shape.addRoundedRect(rect, 10, 10);
        p.fillPath(shape, withAlpha(primary, 0.14));
    }
    double x = rect.left() + rowPaddingX;
    const double midY = rect.center().y();

    // Badge: the digit that chooses the row with Super, for the first nine.
    if (showIndex && index <= 8) {
        const QRectF badge(x, midY - badgeSide / 2, badgeSide, badgeSide);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(primary, 0.1));
        p.drawEllipse(badge);
        p.setFont(kuvoFont(11, QFont::DemiBold, true));
        // The selection's fill under the badge's own would take the lighter grey below 4.5:1.
        p.setPen(isSelected ? primary : secondary);
        p.drawText(badge, Qt::AlignCenter, QString::number(index + 1));
    }
    // The badge's place is kept even when no badge is drawn, so the tenth row lines up with the
    // first nine.
    x += badgeSide + rowGap;

    if (item.pinned) {
        const double side = 10;
        // The symbol is turned about its own centre, so the origin moves there first; the inner
        // save and restore keep the turn off everything drawn later.
        p.save();
        p.translate(x + side / 2, midY);
        p.rotate(45);
        Symbols::paint(p, QRectF(-side / 2, -side / 2, side, side), QStringLiteral("pin.fill"),
                       Brand::accent());
        p.restore();
        x += side + rowGap;
    }

    if (const ClipImage* image = item.imageContent()) {
        const QRectF box(x, midY - previewSide / 2, previewSide, previewSide);
        QPainterPath clip;
        clip.addRoundedRect(box, 6, 6);
        // A picture not decoded yet shows an empty frame until its worker has made the preview.
        const auto thumbnail = image->thumbnail(previewPixels(host), false);
        p.save();
        p.setClipPath(clip);
        if (thumbnail && !thumbnail->isNull()) {
            // Fills the square and lets the clip cut the overhang: an 80 by 40 picture keeps that
            // size in the 40 by 40 box, centred, and loses 20 on each side.
            const QSizeF filled =
                QSizeF(thumbnail->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(box.center().x() - filled.width() / 2, box.center().y() - filled.height() / 2,
                               filled.width(), filled.height()),
                        *thumbnail);
        } else if (!thumbnail) {
            p.fillRect(box, withAlpha(primary, 0.08));
        }
        p.restore();
        p.setPen(QPen(QColor(255, 255, 255, 38), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
        x += previewSide + rowGap;
    } else if (const QList<QUrl>* files = item.filesContent(); files && !files->isEmpty()) {
        const QIcon icon = QFileIconProvider().icon(QFileInfo(files->front().toLocalFile()));
        icon.paint(&p, QRect(int(x), int(midY - fileIconSide / 2), int(fileIconSide), int(fileIconSide)));
        x += fileIconSide + rowGap;
    }

    // Two lines of text at most, then the age.
    const double right = rect.right() - rowPaddingX;
    const QFont textFont = kuvoFont(12);
    const QFont ageFont = kuvoFont(10);
    const QFontMetricsF textMetrics(textFont);
    const QFontMetricsF ageMetrics(ageFont);
    const QString text = rowShownText(item.text());
    const double width = std::max(0.0, right - x);
    QStringList lines;
    QString rest = text;
    rest.replace(u'\n', u' ');
    if (!rest.isEmpty()) {
        // The first line breaks where the text layout would wrap it; the second takes the rest, elided.
        QTextLayout layout(rest, textFont);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(width);
        layout.endLayout();
        // At least one character goes to the first line, even when the row is too narrow for the
        // layout to fit one.
        const qsizetype cut = std::max(1, first.textLength());
        lines.append(rest.left(cut).trimmed());
        if (const QString second = rest.mid(cut).trimmed(); !second.isEmpty())
            lines.append(textMetrics.elidedText(second, Qt::ElideRight, width));
    }
    // An entry without text still takes one blank line, so its age sits where it would under a
    // single line.
    if (lines.isEmpty()) lines.append(QString());
    QString age = timeAgo(item.date, now);
    if (item.truncated) age += T(" · text trimmed");
    const double block = lines.size() * textMetrics.height() + 2 + ageMetrics.height();
    double y = midY - block / 2;
    p.setFont(textFont);
    p.setPen(primary);
    for (const QString& line : lines) {
        p.drawText(QPointF(x, y + textMetrics.ascent()), line);
        y += textMetrics.height();
    }
    y += 2;
    p.setFont(ageFont);
    p.setPen(isSelected ? secondary : tertiary);
    p.drawText(QPointF(x, y + ageMetrics.ascent()), age);
    p.restore();
}

} // namespace kuvo
