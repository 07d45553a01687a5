#pragma once

#include "Support/AppLanguage.h"
#include "Support/ReleaseNotes.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QVariantAnimation;

namespace kuvo {

class KuvoButtonStyle;

// The paged tour of one version's notes: a cover (icon, version, date, count), then one page per
// highlight; page dots, "Skip" and "Next"/"Done". Left and right arrows move, Escape closes.
class WhatsNewView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize viewSize{480, 560};
    static constexpr int pageMillis = 220;

    WhatsNewView(ReleaseNotes notes, std::vector<ReleaseNotes::Highlight> highlights, bool onlyFixes,
                 AppLanguage language, std::function<void()> onClose, QWidget* parent = nullptr);

    int page() const { return page_; }
    int lastPage() const { return static_cast<int>(highlights_.size()); }
    bool forward() const { return forward_; }

    // The cover's texts.
    QString title() const;
    QString subtitle() const;
    QString countText() const;

    QAbstractButton* skipButton() const { return skip_; }
    QAbstractButton* rightButton() const;
    // Where dot `index` is drawn, for clicks.
    QRect dotRect(int index) const;
    // Moves to `page` (kept within the pages), sliding unless told not to or reduce motion is on.
    void goTo(int page, bool animated = true);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect contentRect() const;
    void paintPage(QPainter& painter, int page, const QRect& area) const;
    void paintCover(QPainter& painter, const QRect& area) const;
    void paintHighlight(QPainter& painter, const ReleaseNotes::Highlight& highlight, const QRect& area) const;
    void paintDots(QPainter& painter) const;
    void updateButtons();

    const ReleaseNotes notes_;
    const std::vector<ReleaseNotes::Highlight> highlights_;
    const bool onlyFixes_;
    const AppLanguage language_;
    std::function<void()> onClose_;
    int page_ = 0;
    int previousPage_ = 0;
    bool forward_ = true;
    double progress_ = 1; // of the page change under way
    QVariantAnimation* animation_;
    QAbstractButton* skip_;
    KuvoButtonStyle* right_;
};

} // namespace kuvo
