/*
 * Checks the drawn figure in three steps: the tables that say what each mood does, the geometry
 * computed from mood, size and pose, and the painted pixels. Nothing here depends on time, since
 * poses are passed in by hand. Two helpers carry the pixel tests: one paints a figure at rest on a
 * transparent canvas, the other reads a colour at an offset measured in figure sizes from the
 * centre. The last test also saves pictures and a contact sheet to the build folder.
 */
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/PilwickFigure.h"
#include "KuvoKit/PilwickView.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using M = PilwickMood;

TEST(PilwickMood, NamesAreExactAndInOrder) {
    ASSERT_EQ(PilwickMoods::allCases.size(), 11u);
    EXPECT_EQ(PilwickMoods::allCases.front(), M::idle);
    EXPECT_EQ(PilwickMoods::allCases.back(), M::waving);
    // Each name must lead back to the mood it came from, which also fails if two moods share a
    // name.
    for (const M mood : PilwickMoods::allCases)
        EXPECT_EQ(PilwickMoods::fromRaw(PilwickMoods::rawValue(mood)), mood);
    EXPECT_EQ(PilwickMoods::rawValue(M::surprised), QStringLiteral("surprised"));
    EXPECT_FALSE(PilwickMoods::fromRaw(QStringLiteral("Happy")));
    EXPECT_FALSE(PilwickMoods::fromRaw(QStringLiteral("angry")));
    EXPECT_FALSE(PilwickMoods::fromRaw(QString()));
}

TEST(PilwickMood, LoopingHoppingAndBlinkingMoods) {
    // The sets list the moods for which an answer is yes, and the loop asks about all moods, so
    // one that is missing from a set must answer no. The set of moods that do not blink is read
    // the other way round.
    const std::set<M> looping{M::thinking, M::working, M::waiting, M::music, M::waving};
    const std::set<M> hopping{M::done, M::happy, M::surprised, M::waving};
    const std::set<M> still{M::done, M::happy, M::music, M::sleeping};
    const std::set<M> hands{M::working, M::done, M::music, M::waving};
    for (const M mood : PilwickMoods::allCases) {
        const auto name = PilwickMoods::rawValue(mood).toStdString();
        EXPECT_EQ(PilwickMoods::loops(mood), looping.contains(mood)) << name;
        EXPECT_EQ(PilwickMoods::hops(mood), hopping.contains(mood)) << name;
        EXPECT_EQ(PilwickMoods::blinks(mood), !still.contains(mood)) << name;
        EXPECT_EQ(PilwickMoods::showsHands(mood), hands.contains(mood)) << name;
    }
}

TEST(PilwickMood, TintsAndLights) {
    // Zero alpha means that the mood leaves the body untinted.
    EXPECT_EQ(PilwickMoods::bodyTint(M::idle).alpha(), 0);
    EXPECT_EQ(PilwickMoods::bodyTint(M::music).alpha(), 0);
    EXPECT_EQ(PilwickMoods::bodyTint(M::looking), KuvoTheme::accent());
    EXPECT_EQ(PilwickMoods::bodyTint(M::waving), KuvoTheme::statusGranted());
    EXPECT_EQ(PilwickMoods::light(M::music), QColor(255, 111, 181));
    EXPECT_NEAR(PilwickMoods::light(M::idle).alphaF(), 0.55, 0.01);
    EXPECT_NEAR(PilwickMoods::light(M::sleeping).alphaF(), 0.30, 0.01);
    EXPECT_EQ(PilwickMoods::light(M::surprised), PilwickMoods::systemOrange());
}

TEST(PilwickFigure, FrameAndMinimumsAtSmallSizes) {
    // The frame works out to 1.75 by 1.42 sizes: 16 * 1.75 = 28 and 16 * 1.42 = 22.72.
    EXPECT_DOUBLE_EQ(PilwickView::frame(16).width(), 28);
    EXPECT_NEAR(PilwickView::frame(16).height(), 22.72, 1e-9);
    const PilwickFigure small{M::sleeping, 16};
    // Small figures stop shrinking in proportion. The light is 0.15 sizes, as the 9.6 at size 64
    // shows, which would be 2.4 here and is raised to 2.5.
    EXPECT_DOUBLE_EQ(small.antennaLightDiameter(), 2.5);
    EXPECT_DOUBLE_EQ(small.stalkWidth(), 1);
    EXPECT_DOUBLE_EQ(small.eyeSize().height(), 1);
    EXPECT_NEAR(small.badgeSide(), 5.76, 1e-9);
    EXPECT_FALSE(small.badgeShowsMark());
    // The limit is inclusive: at 18 the mark is shown, at 17.9 it is left out and the badge stays
    // plain.
    EXPECT_TRUE((PilwickFigure{M::waiting, 18}).badgeShowsMark());
    EXPECT_FALSE((PilwickFigure{M::waiting, 17.9}).badgeShowsMark());
    // The badge side is 0.36 sizes, 5.76 at size 16, but never below 5; at size 10 the share would
    // be only 3.6.
    EXPECT_DOUBLE_EQ((PilwickFigure{M::waiting, 10}).badgeSide(), 5);
    EXPECT_NEAR((PilwickFigure{M::idle, 64}).antennaLightDiameter(), 9.6, 1e-9);
}

TEST(PilwickFigure, StillPosesAndFullPoses) {
    // With a size of 100 the expected offsets read as hundredths of the figure's size.
    const double s = 100;
    const PilwickPose rest;
    // All three parts of the pose at their full value, the opposite end from the default pose at
    // rest.
    const PilwickPose moved{1, 1, 1};
    const PilwickFigure working{M::working, s};
    EXPECT_DOUBLE_EQ(working.swayAngle(rest), -3);
    EXPECT_DOUBLE_EQ(working.swayAngle(moved), 3);
    // The hands work in opposition: at rest the left is down at 4 and the right up at -7, and at
    // full phase the left has reached -7. Negative y is upward, as in Qt's coordinates.
    EXPECT_EQ(working.leftHandOffset(rest), QPointF(0, 4));
    EXPECT_EQ(working.rightHandOffset(rest), QPointF(0, -7));
    EXPECT_EQ(working.leftHandOffset(moved), QPointF(0, -7));
    EXPECT_DOUBLE_EQ(working.lightScale(moved), 1.3);
    EXPECT_DOUBLE_EQ((PilwickFigure{M::music, s}).swayAngle(rest), -7);
    // Music sways but its light does not pulse, unlike working, whose light grows to 1.3.
    EXPECT_DOUBLE_EQ((PilwickFigure{M::music, s}).lightScale(moved), 1);
    EXPECT_EQ((PilwickFigure{M::thinking, s}).eyeOffset(rest), QPointF(-7, -5));
    EXPECT_EQ((PilwickFigure{M::thinking, s}).eyeOffset(moved), QPointF(7, -5));
    const PilwickFigure waving{M::waving, s};
    EXPECT_EQ(waving.rightHandOffset(rest), QPointF(-4, -34));
    EXPECT_EQ(waving.rightHandOffset(moved), QPointF(8, -34));
    EXPECT_EQ(waving.leftHandOpacity(), 0);
    EXPECT_EQ((PilwickFigure{M::done, s}).leftHandOffset(rest), QPointF(0, -32));
    EXPECT_DOUBLE_EQ((PilwickFigure{M::idle, s, false, true}).haloScale(rest), 0.92);
    // The last flag holds the halo at full scale, where the pose at rest would otherwise give
    // 0.92.
    EXPECT_DOUBLE_EQ((PilwickFigure{M::idle, s, false, true, false, true}).haloScale(rest), 1);
    // Hop lifts 0.2 sizes and stretches; surprised puffs up; waiting bobs 0.12 sizes.
    EXPECT_DOUBLE_EQ((PilwickFigure{M::happy, s}).verticalOffset(moved), -20);
    EXPECT_EQ((PilwickFigure{M::happy, s}).bodyScale(moved), QSizeF(0.94, 1.07));
    EXPECT_EQ((PilwickFigure{M::surprised, s}).bodyScale(moved), QSizeF(1.08, 1.08));
    // Only the first part of the pose is set, so the lift cannot come from the hop. Idle given the
    // same pose stays at 0.
    EXPECT_DOUBLE_EQ((PilwickFigure{M::waiting, s}).verticalOffset(PilwickPose{1, 0, 0}), -12);
    EXPECT_DOUBLE_EQ((PilwickFigure{M::idle, s}).verticalOffset(PilwickPose{1, 0, 0}), 0);
    EXPECT_NEAR((PilwickFigure{M::idle, s}).eyeVerticalScale(moved), 0.12, 1e-12);
    // Happy does not blink, so its eyes keep their full height even when the pose asks for closed
    // ones; idle closes to 0.12.
    EXPECT_DOUBLE_EQ((PilwickFigure{M::happy, s}).eyeVerticalScale(moved), 1);
}

// Draws a still figure on a transparent square, centred.
QImage render(const PilwickFigure& figure, double scale = 1.0) {
    const QSize canvas = PilwickView::canvas(figure.size);
    // The image has canvas times scale pixels, and the ratio set next lets the painter work in
    // canvas units at any scale. A new QImage has undefined content, so it has to be cleared
    // before painting.
    QImage image(canvas * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    figure.paint(painter, QRectF(QPointF(0, 0), QSizeF(canvas)).center(), PilwickPose{});
    return image;
}

// The offset is in figure sizes with y downward, so one offset hits the same feature at any size.
// For size 64 and scale 2, (0, 0.25) is 32 pixels below the centre. The point must lie inside the
// canvas.
QColor at(const QImage& image, const PilwickFigure& figure, QPointF offset) {
    const QPointF centre = QRectF(QPointF(0, 0), QSizeF(PilwickView::canvas(figure.size))).center();
    const QPointF point = (centre + offset * figure.size) * image.devicePixelRatio();
    return image.pixelColor(point.toPoint());
}

// Each channel may differ by the tolerance: against a red of 52, 92 passes and 93 does not. Only
// the first colour's alpha is tested, so the sampled pixel goes first; a transparent one then
// never matches.
bool near(const QColor& a, const QColor& b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && a.alpha() > 200;
}

TEST(PilwickFigure, HatReplacesTheAntennaAndWaitingWearsItsBadge) {
    const PilwickFigure thinking{M::thinking, 64};
    // The middle of the antenna's light: -0.48 - 0.16 + 0.075 = -0.565, which at size 64 is about
    // 36 points above the centre.
    const QPointF light(0, -0.48 - (0.15 + 0.17) / 2 + 0.075);
    EXPECT_TRUE(near(at(render(thinking), thinking, light), KuvoTheme::accent()));
    PilwickFigure hatted = thinking;
    hatted.hat = true;
    EXPECT_FALSE(near(at(render(hatted), hatted, light), KuvoTheme::accent()));
    const PilwickFigure waiting{M::waiting, 64, false, true};
    const QImage picture = render(waiting);
    // Sampled 0.12 left of the badge's middle. That is inside its half side of 0.18 but clear of
    // the mark, which would hide the fill.
    EXPECT_TRUE(near(at(picture, waiting, QPointF(-0.66 - 0.12, -0.36)), PilwickMoods::systemOrange()));
    // The exclamation mark is black on the badge's middle.
    EXPECT_LT(at(picture, waiting, QPointF(-0.66, -0.40)).lightness(), 100);
}

// Every mood at the sizes the program shows, written for review beside a sheet of them all.
TEST(PilwickFigure, EveryMoodIsTheSameFigure) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR) + QStringLiteral("/pictures/pilwick");
    // Saving does not create missing folders, so the path has to exist before the first picture is
    // written.
    QDir().mkpath(folder);
    const double scale = 2.0;
    const int cell = PilwickView::canvas(64).width() + 8;
    // Eleven columns, one for each mood, and four rows: three for the sizes and a last one for the
    // dressed figures. A further mood would need a wider sheet and a new count in the names test.
    QImage sheet(QSize(cell * 11, cell * 4) * scale, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(scale);
    sheet.fill(KuvoTheme::surface());
    QPainter sheetPainter(&sheet);
    int row = 0;
    for (const double size : {16.0, 18.0, 64.0}) {
        int column = 0;
        for (const M mood : PilwickMoods::allCases) {
            const PilwickFigure figure{mood, size, false, mood == M::waiting};
            QImage picture = render(figure, scale);
            // The first call fills the folder and the mood, the second the size, giving names such
            // as idle-16.png.
            const QString name =
                QStringLiteral("%1/%2-%3.png").arg(folder, PilwickMoods::rawValue(mood)).arg(size);
            EXPECT_TRUE(picture.save(name)) << name.toStdString();
            sheetPainter.drawImage(QPointF(column * cell + 4, row * cell + 4), picture);
            // The white torso under the eyes and both sides of the body are there in every mood.
            const auto name8 = PilwickMoods::rawValue(mood).toStdString();
            // A quarter of a size below the centre. Hands, eyes or a tint reaching this spot would
            // darken it or change its alpha.
            const QColor belly = at(picture, figure, QPointF(0, 0.25));
            EXPECT_GT(belly.alpha(), 240) << name8 << " " << size;
            EXPECT_GT(belly.lightness(), 150) << name8 << " " << size;
            EXPECT_GT(at(picture, figure, QPointF(-0.5, 0.2)).alpha(), 240) << name8;
            EXPECT_GT(at(picture, figure, QPointF(0.5, 0.2)).alpha(), 240) << name8;
            ++column;
        }
        ++row;
    }
    // The dresses of the About icon and the resident figure, for the eye only.
    const PilwickFigure dressed[] = {
        {M::happy, 64, false, true},           {M::done, 64, false, true, true},
        {M::thinking, 64, false, false, true}, {M::idle, 64, true},
        {M::sleeping, 64, false, true},        {M::surprised, 64, false, false, true}};
    int column = 0;
    for (const PilwickFigure& figure : dressed)
        sheetPainter.drawImage(QPointF(column++ * cell + 4, 3 * cell + 4), render(figure, scale));
    // The painter has to let go of the sheet before the image is saved.
    sheetPainter.end();
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/sheet.png")));
}

} // namespace
} // namespace kuvo
