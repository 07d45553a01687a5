/*
 * Checks the measures and colours of the settings look and the widgets built from them. The first
 * tests call plain functions for column width, divider count, colours and palettes; the later ones
 * build sections, pages, labels and buttons and measure what the layout or the painting gave. A
 * widget has its final geometry and visibility only after it was sized, shown and its layout
 * activated, so those steps come before the measuring, with on-screen display suppressed. Page
 * widths are checked against the same metric function that the first test pins to numbers.
 */
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoRowLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoSettingsPage.h"
#include "KuvoKit/KuvoTheme.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kuvo {
namespace {

namespace M = KuvoSettingsMetrics;

TEST(KuvoSettingsMetrics, ColumnAndDividerRules) {
    // A margin of 32 comes off the available width, and the result is held between 0 and 640: 672
    // - 32 gives exactly 640, 500 - 32 gives 468, 1000 is capped, and 20 - 32 would be negative
    // and becomes 0.
    const std::pair<int, int> columns[] = {{1000, 640}, {672, 640}, {500, 468}, {20, 0}};
    for (const auto& [available, width] : columns)
        EXPECT_EQ(M::columnWidth(available), width) << available;
    // Dividers lie between rows, so there is one fewer than rows; zero rows must give 0, not -1.
    const std::pair<int, int> dividers[] = {{0, 0}, {1, 0}, {3, 2}};
    for (const auto& [rows, count] : dividers)
        EXPECT_EQ(M::dividerCount(rows), count) << rows;
    // An inset of 14 on each side: 600 - 28 = 572.
    EXPECT_EQ(M::dividerWidth(600), 572);
}

TEST(KuvoSettingsMetrics, ColoursHoldBothLooks) {
    EXPECT_EQ(M::rowColor().resolve(false), QColor::fromRgbF(1, 1, 1, 0.75f));
    EXPECT_EQ(M::rowColor().resolve(true), QColor::fromRgbF(1, 1, 1, 0.08f));
    EXPECT_EQ(M::textPrimary().resolve(true).rgb(), kuvoHex(0xEEEEEE).rgb());
    // The alpha is compared with a tolerance because QColor keeps its channels as integers, so
    // 0.56 does not come back exactly.
    EXPECT_NEAR(M::textTertiary().resolve(false).alphaF(), 0.56, 0.01) << "4.5:1 on white";
    EXPECT_TRUE(kuvoIsDark(KuvoAppearances::palette(true)));
    EXPECT_FALSE(kuvoIsDark(KuvoAppearances::palette(false)));
}

// A role the look leaves unset keeps the light default, and styles paint scroll bars and frames with it.
TEST(KuvoSettingsMetrics, EachLookSetsEveryRoleOfEveryGroup) {
    for (const bool dark : {false, true}) {
        const QPalette palette = KuvoAppearances::palette(dark);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                // NoRole has a number inside the range of the loop but names no brush that could
                // be set, so it is passed over.
                if (role == QPalette::NoRole) continue;
                EXPECT_TRUE(palette.isBrushSet(group, QPalette::ColorRole(role)))
                    << dark << " " << group << " " << role;
            }
            // The lightness limit concerns the dark look alone; in the light look these surfaces
            // may well be bright.
            if (!dark) continue;
            for (const auto surface : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Light,
                                       QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
                EXPECT_LT(palette.color(group, surface).lightness(), 100) << group << " " << surface;
        }
    }
}

class SectionFixture : public ::testing::Test {
protected:
    // The height comes from the size hint while the width is forced. Showing the widget makes
    // isVisible() meaningful for its children, and activating the layout applies pending geometry
    // at once instead of waiting for an event. The widget must already have a layout, since the
    // pointer is used unchecked.
    void lay(QWidget& widget, int width = 600) {
        widget.resize(width, widget.sizeHint().height());
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.show();
        widget.layout()->activate();
    }
};

TEST_F(SectionFixture, RowsBlockHasDividersBetweenRowsOnlyAndRowsAreAtLeast44High) {
    for (const int count : {1, 3}) {
        KuvoSection section(QStringLiteral("Header"), QStringLiteral("Footer"));
        for (int i = 0; i < count; ++i)
            section.addRow(new QLabel(QStringLiteral("row")));
        lay(section);
        const auto dividers = section.rows()->dividerRects();
        // Stops the test on a wrong count. With one row the expected list is empty, so the loop
        // below has nothing to measure; with three rows it measures two lines.
        ASSERT_EQ(static_cast<int>(dividers.size()), count - 1);
        for (const QRect& divider : dividers) {
            EXPECT_EQ(divider.left(), 14);
            // Starting at 14 and being 28 narrower than the block leaves the same 14 free on the
            // right, in agreement with dividerWidth().
            EXPECT_EQ(divider.width(), section.rows()->width() - 28);
            EXPECT_EQ(divider.height(), 1);
        }
        // A plain one-line label asks for less than this, so the minimum has to come from the
        // block and not from the row's content.
        for (QWidget* row : section.rows()->rows())
            EXPECT_GE(row->height(), 44);
    }
}

TEST_F(SectionFixture, EmptySectionDrawsNoBlockAndHeaderlessStartsAtTheBlock) {
    KuvoSection empty(QStringLiteral("Header"), QStringLiteral("Footer"));
    lay(empty);
    // The header and footer were given but no row was, and only the block goes away. The
    // visibility check needs the section itself to be shown, because a child of a hidden parent is
    // never visible.
    EXPECT_FALSE(empty.rows()->isVisible());
    EXPECT_TRUE(empty.header()->isVisible());

    KuvoSection bare;
    bare.addRow(new QLabel(QStringLiteral("row")));
    lay(bare);
    // Without a header text no header widget exists at all, so callers must expect null here. The
    // block then starts at 0, with no gap kept for the absent title.
    EXPECT_EQ(bare.header(), nullptr);
    EXPECT_EQ(bare.rows()->y(), 0);
}

TEST_F(SectionFixture, EmptySubtitleIsLeftOutOfTheKitLabel) {
    KuvoRowLabel none(QStringLiteral("Title"));
    // Passing an empty text must equal passing none: subtitle() returns null in both cases, so no
    // blank second line takes up height.
    KuvoRowLabel empty(QStringLiteral("Title"), QString());
    KuvoRowLabel given(QStringLiteral("Title"), QStringLiteral("Sub"));
    EXPECT_EQ(none.subtitle(), nullptr);
    EXPECT_EQ(empty.subtitle(), nullptr);
    ASSERT_NE(given.subtitle(), nullptr);
    EXPECT_EQ(given.subtitle()->text(), QStringLiteral("Sub"));
}

TEST_F(SectionFixture, PageColumnIsCentredAndAtMost640) {
    // The second number is an upper bound, reached when the viewport is as wide as the area. If a
    // scroll bar took 15 of 500, the viewport would be 485 and the column 453, still below 468.
    for (const auto& [area, column] : {std::pair{1000, 640}, std::pair{500, 468}}) {
        KuvoSettingsPage page;
        page.addSection(new QLabel(QStringLiteral("x")));
        page.resize(area, 400);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        page.widget()->layout()->activate();
        // The vertical scroll bar takes its width from the area.
        const int viewport = page.viewport()->width();
        EXPECT_EQ(page.column()->width(), M::columnWidth(viewport)) << area;
        EXPECT_LE(page.column()->width(), column);
        const int left = page.column()->x();
        // QRect::right() is the last pixel inside, x + width - 1, hence the extra 1. For a page
        // 1000 wide and a column of 640 at x 180, right() is 819 and the gap is 1000 - 819 - 1 =
        // 180.
        const int right = page.widget()->width() - page.column()->geometry().right() - 1;
        // An odd remainder cannot be split evenly, so the two gaps may differ by one pixel.
        EXPECT_LE(std::abs(left - right), 1) << area;
    }
}

TEST_F(SectionFixture, LabelRecoloursWithTheLook) {
    QWidget parent;
    // The label belongs to the parent widget and is deleted with it. Its own palette is never
    // touched here: both colours must follow from the palette set on the parent after the label
    // was made.
    auto* label = new KuvoLabel(QStringLiteral("x"), M::textPrimary(), QFont(), &parent);
    parent.setPalette(KuvoAppearances::palette(false));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), M::textPrimary().resolve(false));
    parent.setPalette(KuvoAppearances::palette(true));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), M::textPrimary().resolve(true));
}

TEST(KuvoControls, PickerLabelsAndChoosing) {
    // Value 2 occurs twice on purpose: the first match supplies the label, so "Second two" is
    // never returned for it. A value without an option gives an empty text.
    const std::vector<KuvoPickerOption> options{{1, "One"}, {2, "Two"}, {2, "Second two"}};
    EXPECT_EQ(KuvoPicker::label(1, options), QStringLiteral("One"));
    EXPECT_EQ(KuvoPicker::label(2, options), QStringLiteral("Two"));
    EXPECT_EQ(KuvoPicker::label(9, options), QString());
    // The starting selection 9 matches no option, which the picker has to accept; choosing 2 then
    // is a change and is announced once.
    KuvoPicker picker(options, 9);
    QSignalSpy chosen(&picker, &KuvoPicker::chosen);
    picker.choose(2);
    EXPECT_EQ(picker.selection(), QVariant(2));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(picker.sizeHint().height(), 28);
}

TEST(KuvoControls, ButtonStyleBySizeAndState) {
    const std::pair<KuvoControlSize, bool> sizes[] = {{KuvoControlSize::mini, true},
                                                      {KuvoControlSize::small, true},
                                                      {KuvoControlSize::regular, false},
                                                      {KuvoControlSize::large, false}};
    for (const auto& [size, neutral] : sizes)
        EXPECT_EQ(KuvoButtonStyle::isNeutral(size), neutral);
    // The first argument wins: when it is false the result is 0.4 whether the second is true or
    // not. Only when it is true does the second decide between 0.75 and 1.0.
    EXPECT_EQ(KuvoButtonStyle::opacity(false, true), 0.4);
    EXPECT_EQ(KuvoButtonStyle::opacity(false, false), 0.4);
    EXPECT_EQ(KuvoButtonStyle::opacity(true, true), 0.75);
    EXPECT_EQ(KuvoButtonStyle::opacity(true, false), 1.0);
    // Both buttons carry the same title, so the differences below show what the control size alone
    // adds to the hint.
    KuvoButtonStyle small(QStringLiteral("A long title that never wraps"), KuvoControlSize::small);
    KuvoButtonStyle regular(QStringLiteral("A long title that never wraps"), KuvoControlSize::regular);
    EXPECT_EQ(regular.sizeHint().width() - small.sizeHint().width(), 8);
    EXPECT_EQ(regular.sizeHint().height() - small.sizeHint().height(), 4);
}

// A text limited to two lines ends the second with "…" rather than being clipped through a line.
TEST(KuvoControls, LineLimitElidesTheLastLine) {
    const QString longText = QStringLiteral(
        "Capturas de pantalla (también con desplazamiento), copiar texto de la pantalla, silenciar el "
        "micrófono, bloquear el teclado para limpiarlo y ocultar los iconos del escritorio.");
    KuvoLabel label(longText, M::textSecondary(), KuvoRow::subtitleFont());
    label.setLineLimit(2);
    label.setAttribute(Qt::WA_DontShowOnScreen);
    label.show();
    // The height is asked for at the width about to be set, so the label gets just the room its
    // limited text needs at 300.
    label.resize(300, label.heightForWidth(300));
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
    // Dropping the ellipsis and any space before it must leave the start of the original text; the
    // first 40 characters are enough to show that.
    EXPECT_TRUE(longText.startsWith(label.text().chopped(1).trimmed().left(40)));
    // Two line spacings with one pixel to spare for rounding.
    EXPECT_LE(label.heightForWidth(300), 2 * label.fontMetrics().lineSpacing() + 1);
    // The shortened text is only what is displayed. The full text is kept, and without it the
    // wider size below could not restore the sentence.
    EXPECT_EQ(label.fullText(), longText);
    label.resize(2000, label.heightForWidth(2000)); // room again: the whole text comes back
    EXPECT_EQ(label.text(), longText);
    // A text that already fits within the width and line limit comes back unchanged, with no
    // ellipsis added.
    EXPECT_EQ(KuvoLabel::fitted(QStringLiteral("Short"), label.font(), 300, 2), QStringLiteral("Short"));
}

// Drawn on a row of the page, a disabled button's title still stands apart from its fill in both looks.
TEST(KuvoControls, DisabledButtonsStayReadable) {
    for (const bool dark : {false, true})
        for (const KuvoControlSize size : {KuvoControlSize::small, KuvoControlSize::regular}) {
            QWidget row;
            row.setPalette(KuvoAppearances::palette(dark));
            // The row fills itself with the window colour of the look, so a translucent button
            // blends with the background it would have on a page. The grab is taken from the row,
            // not the button, for the same reason.
            row.setAutoFillBackground(true);
            auto* button = new KuvoButtonStyle(QStringLiteral("Clean now"), size, &row);
            button->setEnabled(false);
            button->resize(button->sizeHint());
            row.resize(button->size());
            const QImage image = row.grab().toImage();
            const int fill = QColor(image.pixel(4, image.height() / 2)).lightness(); // left of the title
            // Scans the middle half of the width over the full height and keeps the largest
            // difference in lightness from the fill. One clear pixel of the title is enough: with
            // a fill of 200 and a darkest pixel of 130 the result is 70, above the 60 required.
            int farthest = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                    farthest = std::max(farthest, std::abs(QColor(image.pixel(x, y)).lightness() - fill));
            EXPECT_GE(farthest, 60) << (dark ? "dark " : "light ") << static_cast<int>(size);
        }
}

} // namespace
} // namespace kuvo
