// The headphones card: its rings by level and the pictures of the card, written under
// build/notch-pictures for a look.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeFloatingPanels.h"
#include "Features/Notch/HeadphonesCard.h"
#include "Features/Notch/NotchColors.h"
#include "Features/Notch/NotchControlBar.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchOpenPanel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchView.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Gives the tests a record with every symbol set and all four levels empty, so each test copies it
// and fills in just the levels it is about. The fields are filled by position: name, product
// symbol, left, right and case symbols, then the levels, with the headset's own level last. A
// field added in the middle would shift everything after it.
HeadphonesInfo headphonesCardBuds() {
    return HeadphonesInfo{QStringLiteral("AirPods Pro"),
                          QStringLiteral("airpodspro"),
                          QStringLiteral("airpodpro.left"),
                          QStringLiteral("airpodpro.right"),
                          QStringLiteral("airpodspro.chargingcase.wireless"),
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

TEST(HeadphonesCardTest, RingsByLevel) {
    // Both ends of the bands are pinned: 20 is still red and 21 is the first orange, while 40 is
    // still orange.
    EXPECT_EQ(HeadphonesCard::levelColor(15), NotchColors::red());
    EXPECT_EQ(HeadphonesCard::levelColor(20), NotchColors::red());
    EXPECT_EQ(HeadphonesCard::levelColor(21), NotchColors::orange());
    EXPECT_EQ(HeadphonesCard::levelColor(40), NotchColors::orange());
    EXPECT_EQ(HeadphonesCard::levelColor(85), NotchColors::green());
    // The ring's share is the level over 100, held between 0.02 and 1. Level 30 gives 0.3, while 0
    // and -5 both give 0.02, so an empty battery still shows a sliver, and 120 stops at a full
    // ring.
    EXPECT_DOUBLE_EQ(HeadphonesCard::fraction(0), 0.02);
    EXPECT_DOUBLE_EQ(HeadphonesCard::fraction(-5), 0.02);
    EXPECT_DOUBLE_EQ(HeadphonesCard::fraction(30), 0.3);
    EXPECT_DOUBLE_EQ(HeadphonesCard::fraction(120), 1.0);

    HeadphonesInfo info = headphonesCardBuds();
    // Symbols alone make no ring; a part needs a level to get one.
    EXPECT_TRUE(HeadphonesCard::gauges(info).empty());
    // With its picture gone the left bud falls back on the letter L. The right bud keeps its
    // picture but has no level, so three rings come out, in the order left, case, headset.
    info.leftSymbol.reset();
    info.left = 15;
    info.caseLevel = 85;
    info.main = 30;
    const auto gauges = HeadphonesCard::gauges(info);
    ASSERT_EQ(gauges.size(), 3u);
    EXPECT_EQ(gauges[0], (HeadphonesCard::Gauge{15, std::nullopt, QStringLiteral("L")}));
    EXPECT_EQ(gauges[1], (HeadphonesCard::Gauge{85, QStringLiteral("airpodspro.chargingcase.wireless"),
                                                QStringLiteral("C")}));
    // The headset's own ring always shows the product.
    EXPECT_EQ(gauges[2], (HeadphonesCard::Gauge{30, QStringLiteral("airpodspro"), QString()}));
}

// The card on the notch's black, settled, as a picture; the card's shape is 440 wide and 144 below its
// top padding.
QImage headphonesCardPicture(const HeadphonesInfo& info, const char* name) {
    // The backdrop lives on the stack and is the card's parent, so the card is deleted with it
    // when the picture is done.
    QWidget back;
    back.resize(440, 144);
    back.setStyleSheet(QStringLiteral("background: black"));
    back.setAttribute(Qt::WA_StyledBackground);
    // The card starts from the buds without levels and gets the wanted record through setInfo(),
    // so each picture also goes through a change of record on a card already shown.
    auto* card = new HeadphonesCard(headphonesCardBuds(), &back);
    card->setGeometry(back.rect());
    back.show();
    card->setInfo(info);
    card->settle();
    const QImage image = back.grab().toImage();
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/headphones-") + QLatin1String(name) + QStringLiteral(".png"));
    return image;
}

// Counts the pixels whose red, green and blue each lie less than 12 from the wanted colour: a
// channel of 200 takes 189 to 211. Edge pixels blended far towards the black are left out, which
// is why the tests ask for minimums and not exact counts.
int headphonesCardColoured(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
                std::abs(c.blue() - colour.blue()) < 12)
                ++count;
        }
    return count;
}

TEST(HeadphonesCardTest, Pictures) {
    const HeadphonesInfo plain = headphonesCardBuds();
    const QImage none = headphonesCardPicture(plain, "no-levels");
    EXPECT_EQ(headphonesCardColoured(none, NotchColors::green()), 0);

    HeadphonesInfo rings = plain;
    rings.left = 15;
    rings.right = 30;
    rings.caseLevel = 85;
    const QImage three = headphonesCardPicture(rings, "rings");
    // Levels 15, 30 and 85 fall in the red, orange and green bands. The green arc is the longest
    // of the three, so more pixels are asked of it.
    EXPECT_GT(headphonesCardColoured(three, NotchColors::red()), 20);
    EXPECT_GT(headphonesCardColoured(three, NotchColors::orange()), 20);
    EXPECT_GT(headphonesCardColoured(three, NotchColors::green()), 100);

    // The last field is the headset's own level, here 0, which must still draw the 0.02 sliver in
    // red.
    HeadphonesInfo headset{
        QStringLiteral("Beats Studio"), QStringLiteral("beats.headphones"), {}, {}, {}, {}, {}, {}, 0};
    const QImage sliver = headphonesCardPicture(headset, "sliver");
    const int red = headphonesCardColoured(sliver, NotchColors::red());
    EXPECT_GT(red, 0);
    headset.main = 120;
    headset.leftSymbol = std::nullopt;
    const QImage full = headphonesCardPicture(headset, "full");
    // A level of 120 is drawn as a full ring, 1.0 against 0.02, or 50 times the sliver's arc.
    // Asking for 20 times leaves room for line ends and soft edges.
    EXPECT_GT(headphonesCardColoured(full, NotchColors::green()), 20 * red);

    // Both buds have levels but no pictures, so their rings show letters. This one is drawn for
    // the eye and has no expectation on its pixels.
    HeadphonesInfo noBuds = plain;
    noBuds.leftSymbol.reset();
    noBuds.rightSymbol.reset();
    noBuds.left = 60;
    noBuds.right = 61;
    headphonesCardPicture(noBuds, "letters");

    HeadphonesInfo longName = plain;
    longName.name = QStringLiteral("AirPods Pro de Ana Carolina dos Santos Ferreira, segunda geração");
    longName.main = 50;
    headphonesCardPicture(longName, "long-name");
}

TEST(HeadphonesCardTest, TheOpenNotchShowsTheCardInPlaceOfItsTabs) {
    FakeClock clock;
    FakeFloatingPanels floating;
    NotchModel model(false, QSizeF(249.6, 30), QSizeF(673.6, 196));
    NotchPanel panel(model, clock, floating, 1080, true);
    panel.view().host({});
    panel.setFrame(QRectF(587.2, 848, 745.6, 232));
    HeadphonesInfo info = headphonesCardBuds();
    info.main = 85;
    // The model is changed inside animate() with no animation given, and the lines below read the
    // result at once, so the changes must be in force when the call returns.
    panel.view().animate(std::nullopt, [&] {
        model.setBlackVisible(true);
        model.setExpanded(true);
        model.setShowContent(true);
        model.setDeviceCard(info);
    });
    NotchOpenPanel* open = panel.view().openPanel();
    // Both pointers are checked with ASSERT because the lines below dereference them.
    ASSERT_TRUE(open && open->headphonesCard());
    EXPECT_TRUE(open->controlBar().isHidden());
    EXPECT_EQ(open->headphonesCard()->info(), info);
    open->headphonesCard()->settle();
    const QImage image = panel.view().grab().toImage();
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/headphones-in-notch.png"));
    EXPECT_GT(headphonesCardColoured(image, NotchColors::green()), 100);
    EXPECT_GT(headphonesCardColoured(image, Qt::white), 100);

    // The card goes with its record.
    panel.view().animate(std::nullopt, [&] { model.setDeviceCard(std::nullopt); });
    // The same open panel is asked again: only the card inside it goes, and the control bar comes
    // back.
    EXPECT_EQ(open->headphonesCard(), nullptr);
    EXPECT_FALSE(open->controlBar().isHidden());
}

} // namespace
} // namespace kuvo
