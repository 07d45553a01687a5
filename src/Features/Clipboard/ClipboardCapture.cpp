// The clipboard module's capture (polling the clipboard, reading a change into an entry) and pasting back.
// Part of ClipboardFeature, kept apart from its list and settings.

#include "Features/Clipboard/ClipboardFeature.h"

#include "Core/FeatureContext.h"
#include "Features/Clipboard/ClipboardFilter.h"
#include "Features/Clipboard/URLCleaner.h"
#include "Platform/Platform.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QTextBoundaryFinder>

namespace kuvo {
namespace {

constexpr double captureNoticeSeconds = 1.6;

} // namespace

// Counts whole graphemes rather than UTF-16 units, so an emoji or accented letter built from
// several units is never split. With longest at 3, "abcd" reaches the boundary at 3, short of its
// size of 4, and gives "abc" with true; "abc" also stops at 3, but that is its end, so it comes
// back whole with false.
std::pair<QString, bool> ClipboardFeature::cut(const QString& text, int longest) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < longest) {
        const qsizetype next = graphemes.toNextBoundary();
        // The boundaries ran out before the limit was reached, so nothing has to be cut.
        if (next < 0) return {text, false};
        end = next;
        ++count;
    }
    if (end >= text.size()) return {text, false};
    return {text.left(end), true};
}

// Estimates the decoded size. Depths of 1 to 7 bits count as one byte a pixel, and 0, which
// recordImage() passes for an unknown format, counts as four. A 1920 by 1080 image at 32 bits
// gives 1920 * 1080 * 4 = 8294400. The sides are widened first because the product of a large
// picture can overflow an int.
qint64 ClipboardFeature::imageBytes(QSize pixels, int bitsPerPixel) {
    const qint64 perPixel = bitsPerPixel >= 8 ? bitsPerPixel / 8 : bitsPerPixel > 0 ? 1 : 4;
    return qint64(pixels.width()) * qint64(pixels.height()) * perPixel;
}

// Also changes the pace of a running poll: the new timer takes the old one's place in timer_, and
// currentInterval_ tells tick() whether a switch is needed.
void ClipboardFeature::startTimer(std::chrono::milliseconds interval) {
    timer_ = context_.platform.scheduler->every(interval, [self = QPointer(this)] {
        if (self) self->tick();
    });
    currentInterval_ = interval;
}

// poll() goes first because it may set lastChangeAt_, so a change found in this tick already
// selects fastPoll. Once recentChange has passed without another, restingPoll returns.
void ClipboardFeature::tick() {
    poll();
    const auto now = context_.platform.clock->monotonicNow();
    const auto wanted = lastChangeAt_ && now - *lastChangeAt_ < recentChange ? fastPoll : restingPoll;
    if (wanted != currentInterval_) startTimer(wanted);
}

void ClipboardFeature::activated() {
    // A copy made just before the switch belongs to the application that was in front until now.
    poll(frontApp_);
    const auto front = activeWindowInfo();
    if (!front) {
        frontApp_.reset();
        return;
    }
    frontApp_ = front->applicationId;
    // A window of our own process is not remembered here: openPanel() uses this one as the paste
    // target when we are in front ourselves.
    if (front->pid != QCoreApplication::applicationPid()) lastForeignWindow_ = front->id;
}

// Does nothing unless the change count moved, so it can be called at any moment. The count is
// stored before the read starts, or a second call during the read would record the same change
// twice. Without a given source, the application in front now is taken, before the answer arrives
// and the focus may have moved.
void ClipboardFeature::poll(std::optional<QString> source) {
    const qint64 count = pasteboard_.changeCount();
    if (count == lastChangeCount_) return;
    lastChangeCount_ = count;
    lastChangeAt_ = context_.platform.clock->monotonicNow();
    if (!source)
        if (const auto front = activeWindowInfo()) source = front->applicationId;
    // What is read belongs to this change whatever comes later; the next change is read on its own.
    pasteboard_.read([self = QPointer(this), source](PasteboardContent content) {
        if (self) self->record(content, source);
    });
}

// The counterpart of poll() for a clipboard that announces its changes and hands over the content.
// Storing the count keeps the poll() calls in activated() and openPanel() from reading the same
// copy again.
void ClipboardFeature::copied(const PasteboardContent& content) {
    lastChangeCount_ = pasteboard_.changeCount();
    lastChangeAt_ = context_.platform.clock->monotonicNow();
    const auto front = activeWindowInfo();
    record(content, front ? std::optional(front->applicationId) : std::nullopt);
}

// Keeps at most one entry per change: files win over text, and text over an image. A copy that
// offers both a file list and its names as text is stored as files only. The pause and exclusion
// checks come first, so a link from an excluded application is not cleaned either.
void ClipboardFeature::record(const PasteboardContent& content, const std::optional<QString>& source) {
    if (paused_) return;
    if (ClipboardFilter::isPrivate(content.types)) return;
    if (ClipboardFilter::excludes(source, exclusions_)) return;
    if (!content.files.isEmpty() && recordFiles(content.files)) return;
    if (recordText(content)) return;
    if (content.image) recordImage(*content.image);
}

bool ClipboardFeature::recordFiles(const QList<QUrl>& files) {
    // A repeat of the front entry changes nothing, not even its date.
    if (!items_.empty())
        if (const auto* first = items_.front().filesContent(); first && *first == files) return true;
    auto items = items_;
    std::erase_if(items, [&](const ClipItem& item) {
        const auto* copied = item.filesContent();
        return copied && *copied == files;
    });
    // The removal has to reach items_ before insert(), which starts from its own copy of that
    // list.
    if (items.size() != items_.size()) assign(std::move(items));
    ClipItem item;
    item.content = files;
    item.date = context_.platform.clock->now();
    insert(std::move(item));
    return true;
}

bool ClipboardFeature::recordText(const PasteboardContent& content) {
    // Blank text is refused so that record() can still try the image. Trimming serves this test
    // alone; the entry keeps its outer whitespace.
    if (!content.text || content.text->trimmed().isEmpty()) return false;
    QString text = *content.text;
    // The whole link is cleaned before the entry is cut, so a cleaned link never goes back cut.
    if (cleanURLs_)
        if (const auto cleaned = URLCleaner::clean(text)) {
            pasteboard_.writeText(*cleaned);
            // Our own write moves the change count too; without this line the next poll() would
            // take it for a new copy.
            lastChangeCount_ = pasteboard_.changeCount();
            text = *cleaned;
            context_.toast.post(T("Tracking removed from the link"), QStringLiteral("link"),
                                captureNoticeSeconds);
        }
    // Comparisons use the part that is kept, since stored entries were cut in the same way; the
    // full text of a long copy would never match its earlier entry.
    auto [kept, wasCut] = cut(text);
    const ClipItem::Content copied = kept;
    if (!items_.empty() && ClipItem::sameContent(items_.front().content, copied)) return true;
    auto items = items_;
    std::erase_if(items, [&](const ClipItem& item) {
        return item.textContent() && ClipItem::sameContent(item.content, copied);
    });
    if (items.size() != items_.size()) assign(std::move(items));
    ClipItem item;
    item.content = std::move(kept);
    item.date = context_.platform.clock->now();
    // Cut either here or already while the clipboard was read.
    item.truncated = wasCut || content.textCut;
    insert(std::move(item));
    return true;
}

void ClipboardFeature::recordImage(const PasteboardImage& image) {
    // Sized from its header: an image over the bound is never decoded.
    QByteArray data = image.data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.width() <= 0) return;
    // An unknown format becomes 0 bits, which imageBytes() counts as four bytes a pixel.
    const int bits = reader.imageFormat() == QImage::Format_Invalid
                         ? 0
                         : QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    if (imageBytes(size, bits) > largestImage) return;
    // The buffer reads from data directly, so it is closed before data is moved away.
    buffer.close();
    auto picture = ClipImage::fromEncoded(std::move(data));
    if (!picture) return;
    ClipItem item;
    item.content = std::move(*picture);
    item.date = context_.platform.clock->now();
    insert(std::move(item));
}

// Writes the entry to the clipboard, moves it up in the list, gives the focus back to the window
// that had it before the panel, and then has the paste keys typed there. If they can't be typed,
// the entry still waits on the clipboard.
void ClipboardFeature::paste(const ClipItem& item) {
    panel_.hide();
    if (const QString* text = item.textContent())
        pasteboard_.writeText(*text);
    else if (const ClipImage* image = item.imageContent())
        pasteboard_.writeImage(image->image());
    else if (const QList<QUrl>* files = item.filesContent())
        pasteboard_.writeFiles(*files);
    // Counted as seen, so the pasted entry is not recorded as a new copy.
    lastChangeCount_ = pasteboard_.changeCount();

    // Moved to the top of its group with the date of now; what was pasted is what the entry holds, so it
    // no longer counts as cut.
    auto items = items_;
    // Removed by id and put back: with P1, P2, a, b, c in the list, pasting c gives P1, P2, c, a,
    // b, while pasting P2 puts it before P1.
    std::erase(items, item);
    ClipItem moved = item;
    moved.date = context_.platform.clock->now();
    moved.truncated = false;
    const auto at = moved.pinned ? items.begin()
                                 : std::find_if(items.begin(), items.end(),
                                                [](const ClipItem& entry) { return !entry.pinned; });
    items.insert(at, std::move(moved));
    assign(std::move(items));

    // Taken and cleared together, so a later paste can't reuse a window that belonged to this
    // opening of the panel.
    const auto target = std::exchange(previousWindow_, std::nullopt);
    if (target) windows_.activate(*target);
    // The entry waits on the clipboard whenever no keystroke pastes it, and the user is told so.
    const auto notice = [self = QPointer(this)] {
        if (self)
            self->context_.toast.post(T("Copied, ready to paste"), QStringLiteral("doc.on.clipboard"),
                                      captureNoticeSeconds);
    };
    const auto info = target ? windows_.window(*target) : std::nullopt;
    const auto keys =
        info ? PasteKeystroke::keysFor(info->applicationId, info->wmClass) : PasteKeystroke::Keys::controlV;
    const QString* text = item.textContent();
    // Shift+Insert pastes the selection in some terminals, so the text is put there as well. Files
    // and images have no such second copy, and for them the notice below replaces the keystroke.
    if (keys == PasteKeystroke::Keys::shiftInsert && text) pasteboard_.writeSelectionText(*text);
    if (!context_.platform.permissions->accessibilityGranted() ||
        (keys == PasteKeystroke::Keys::shiftInsert && !text)) {
        notice();
        return;
    }
    keystroke_.start(panelPasteDelay, target, keys, [notice](bool typed) {
        if (!typed) notice();
    });
}

// Rewrites the clipboard as text alone and pastes that. Target and keys are settled before the
// read because its answer may come after the focus has moved. A clipboard without text is left
// untouched, with no notice.
void ClipboardFeature::pastePlain() {
    const auto front = activeWindowInfo();
    // The window to paste into is the one in front now, unless it is one of ours.
    std::optional<WindowId> target;
    if (front && front->pid != QCoreApplication::applicationPid()) target = front->id;
    const auto keys = front ? PasteKeystroke::keysFor(front->applicationId, front->wmClass)
                            : PasteKeystroke::Keys::controlV;
    pasteboard_.readText([self = QPointer(this), target, keys](std::optional<QString> text) {
        if (!self || !text) return;
        self->pasteboard_.writeText(*text);
        if (keys == PasteKeystroke::Keys::shiftInsert) self->pasteboard_.writeSelectionText(*text);
        // Keeps the plain version from entering the history as another copy.
        self->lastChangeCount_ = self->pasteboard_.changeCount();
        const auto notice = [self] {
            if (self)
                self->context_.toast.post(T("Formatting removed, ready to paste"),
                                          QStringLiteral("doc.on.clipboard"), captureNoticeSeconds);
        };
        if (!self->context_.platform.permissions->accessibilityGranted()) {
            notice();
            return;
        }
        self->keystroke_.start(plainPasteDelay, target, keys, [notice](bool typed) {
            if (!typed) notice();
        });
    });
}

// Cleans on request, whatever cleanURLs_ says, and shows a toast for either outcome. The optional
// done learns whether a link was changed; it is not called if the feature is gone before the text
// arrives.
void ClipboardFeature::cleanClipboardURL(std::function<void(bool)> done) {
    pasteboard_.readText([self = QPointer(this), done = std::move(done)](std::optional<QString> text) {
        if (!self) return;
        const auto cleaned = text ? URLCleaner::clean(*text) : std::nullopt;
        if (cleaned) {
            self->pasteboard_.writeText(*cleaned);
            self->lastChangeCount_ = self->pasteboard_.changeCount();
            self->context_.toast.post(T("Tracking removed from the link"), QStringLiteral("link"),
                                      captureNoticeSeconds);
        } else {
            self->context_.toast.post(T("No tracked link to clean"), QStringLiteral("link"),
                                      captureNoticeSeconds);
        }
        if (done) done(cleaned.has_value());
    });
}

// An id with no installed application stands in as its own name, so it can still be listed and
// removed.
ExcludedApp ClipboardFeature::excludedApp(const QString& id) const {
    if (const auto entry = context_.platform.applications->entry(id))
        return {id, entry->name, entry->iconName, true};
    return {id, id, QString(), false};
}

std::vector<ExcludedApp> ClipboardFeature::excludedAppEntries() const {
    std::vector<ExcludedApp> entries;
    for (const QString& id : excludedApps_)
        entries.push_back(excludedApp(id));
    return entries;
}

// The application lookups run on the first call only; later calls return the list built then.
const std::vector<ExcludedApp>& ClipboardFeature::installedPasswordManagers() {
    if (!installedManagers_) {
        installedManagers_.emplace();
        for (const QString& id : ClipboardFilter::passwordManagers())
            if (auto app = excludedApp(id); app.installed) installedManagers_->push_back(std::move(app));
    }
    return *installedManagers_;
}

} // namespace kuvo
