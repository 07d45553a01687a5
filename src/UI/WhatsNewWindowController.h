#pragma once

#include "Support/AppLanguage.h"
#include "Support/ReleaseNotes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kuvo {

class ClosableWindow;
class WhatsNewView;

// The window that presents the running version's release notes. The window lasts as long as the
// controller; its content only while it is shown.
class WhatsNewWindowController : public QObject {
    Q_OBJECT
public:
    // Where the change logs are read and which section is wanted.
    struct Source {
        AppLanguage language;
        QString version;
        QString resourceFolder = QStringLiteral(":/");
    };

    explicit WhatsNewWindowController(Source source, QObject* parent = nullptr);
    ~WhatsNewWindowController() override;

    // The change-log names tried for a language, in order, each with the extension "md".
    static QStringList candidates(AppLanguage language);
    // The running version's section; when the log lacks it and `orTopmost`, the first section.
    static std::optional<ReleaseNotes> currentNotes(const Source& source, bool orTopmost = true);

    // The status menu's showing: the notes (or the topmost section when the version has none), fixes as
    // asked. False, with nothing shown, when there is nothing to show.
    bool showCurrent(bool includingFixes);
    // The showing after an update: the same notes, without fixes.
    bool showAfterUpdate();

    ClosableWindow& window() const { return *window_; }
    WhatsNewView* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool show(const std::optional<ReleaseNotes>& notes, bool includingFixes);
    void dropContent();

    const Source source_;
    std::unique_ptr<ClosableWindow> window_;
    WhatsNewView* content_ = nullptr;
};

} // namespace kuvo
