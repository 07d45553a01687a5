#pragma once

// Settings pages drawn as the snapshot renderer draws them, and the checks every such picture makes: no
// text cut short, none lying over another, every one readable in its look, and none that speaks of the
// other platform's keys or machine.

#include "App/Snapshots.h"
#include "Fakes/TextContrast.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPermissionRow.h"
#include "KuvoKit/KuvoPicker.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace kuvo::SettingsPictures {

// Whether a text names the other platform or shows its key signs.
inline bool speaksOfTheOtherPlatform(const QString& text) {
    static const QRegularExpression other(QStringLiteral("\\bMac\\b|macOS|[⌘⌥⌃⇧]"));
    return other.match(text).hasMatch();
}

// The ink as it lands on the page: a translucent text colour is mixed with what lies below.
inline int lightnessOn(const QColor& ink, const QColor& background) {
    const double alpha = ink.alphaF();
    return static_cast<int>(alpha * ink.lightness() + (1 - alpha) * background.lightness());
}

inline constexpr const char* fitsProperty = KuvoPermissionRow::fitsProperty;

// `seen`, when given, is shown every text placed on the page.
inline void check(const QWidget& canvas, bool dark, const std::function<void(const QString&)>& seen = {}) {
    const char* look = dark ? "dark" : "light";
    // Against the look the text sits in: a card of its own look (the dark onboarding card) may lie on
    // the canvas.
    const auto readable = [&](const QColor& ink, const QWidget* widget) {
        const QColor background = widget->palette().color(QPalette::Window);
        return std::abs(lightnessOn(ink, background) - background.lightness()) >= 60;
    };
    struct Placed {
        const QWidget* widget;
        QRect rect;
        QString text;
    };
    std::vector<Placed> placed;
    const auto place = [&](const QWidget* widget, const QString& text) {
        placed.push_back({widget, QRect(widget->mapTo(&canvas, QPoint(0, 0)), widget->size()), text});
        if (seen) seen(text);
        EXPECT_FALSE(speaksOfTheOtherPlatform(text)) << "other platform: " << text.toStdString();
    };
    for (const QLabel* label : canvas.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&canvas) || label->text().isEmpty()) continue;
        const std::string text = label->text().toStdString();
        // A label held to a few lines ends its text with an ellipsis where it does not fit.
        if (const auto* kit = qobject_cast<const KuvoLabel*>(label)) {
            EXPECT_EQ(kit->text(), kit->fullText()) << look << " cut with an ellipsis: " << text;
        }
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << look << " cut at the foot: " << text;
        } else {
            EXPECT_GE(label->width(), label->sizeHint().width()) << look << " cut short: " << text;
            EXPECT_GE(label->height(), QFontMetrics(label->font()).height())
                << look << " cut in height: " << text;
        }
        EXPECT_TRUE(readable(label->palette().color(QPalette::WindowText), label))
            << look << " text hard to read: " << text;
        place(label, label->text());
    }
    for (const QAbstractButton* button : canvas.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&canvas) || button->text().isEmpty()) continue;
        EXPECT_GE(button->width(), button->sizeHint().width())
            << look << " button cut short: " << button->text().toStdString();
        place(button, button->text());
    }
    // Lines that shrink their font before they cut their text say whether it fits.
    for (const QWidget* line : canvas.findChildren<QWidget*>()) {
        if (line->isVisibleTo(&canvas) && line->property(fitsProperty).isValid()) {
            EXPECT_TRUE(line->property(fitsProperty).toBool())
                << look << " cut with an ellipsis: " << line->toolTip().toStdString();
        }
    }
    // A picker elides its choice in the middle where the pill leaves it too little room: its width less
    // the padding and chevron, which are what a picker of a one-letter choice asks beyond that letter (and
    // the two pixels it keeps spare).
    for (const KuvoPicker* picker : canvas.findChildren<KuvoPicker*>()) {
        if (!picker->isVisibleTo(&canvas)) continue;
        const QString choice = KuvoPicker::label(picker->selection(), picker->options());
        KuvoPicker probe({{0, QStringLiteral("x")}}, 0);
        probe.setFont(picker->font());
        const int letter =
            static_cast<int>(std::ceil(QFontMetricsF(picker->font()).horizontalAdvance(QLatin1Char('x'))));
        const int room = picker->width() - (probe.sizeHint().width() - letter - 2);
        EXPECT_LE(QFontMetrics(picker->font()).horizontalAdvance(choice), room)
            << look << " choice cut short: " << choice.toStdString();
        place(picker, choice);
    }
    for (const QLineEdit* field : canvas.findChildren<QLineEdit*>()) {
        if (!field->isVisibleTo(&canvas)) continue;
        EXPECT_GE(field->width(), QFontMetrics(field->font()).horizontalAdvance(field->text()))
            << look << " field cut short: " << field->text().toStdString();
        EXPECT_TRUE(readable(field->palette().color(QPalette::Text), field))
            << look << " field hard to read: " << field->text().toStdString();
        place(field, field->text());
    }
    // Texts that do not hold one another never share a pixel.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
            EXPECT_FALSE(a.rect.intersects(b.rect)) << look << " texts overlap: \"" << a.text.toStdString()
                                                    << "\" and \"" << b.text.toStdString() << "\"";
        }
}

// Draws the page of `job` to `path` and checks its texts.
inline void draw(const Snapshots::Job& job, const std::vector<BaseFeature*>& features, Defaults& defaults,
                 SettingsNavigation& navigation, const QString& path,
                 const std::function<void(const QString&)>& seen = {}) {
    SCOPED_TRACE(path.toStdString());
    const std::unique_ptr<QWidget> canvas(
        Snapshots::buildCanvas(job, features, defaults, nullptr, navigation));
    ASSERT_TRUE(canvas);
    canvas->show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    Snapshots::fitWholePage(*canvas);
    const auto close = [](std::FILE* file) { std::fclose(file); };
    const std::unique_ptr<std::FILE, decltype(close)> quiet(std::fopen("/dev/null", "w"), close);
    EXPECT_TRUE(Snapshots::save(*canvas, path, quiet.get()));
    check(*canvas, job.dark, seen);
    TextContrast::check(*canvas, path.toStdString());
}

} // namespace kuvo::SettingsPictures
