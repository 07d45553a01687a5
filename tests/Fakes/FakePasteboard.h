#pragma once

#include "Platform/Pasteboard.h"

#include <vector>

namespace kuvo {

// A clipboard in memory. A test sets what another application copied with `copy`, which moves the count
// as an owner change does (announced only when `announces` is set); reads answer at once unless
// `holdReads` keeps them for `answerReads`. Writes are kept as the content and recorded.
class FakePasteboard : public Pasteboard {
    Q_OBJECT
public:
    using Pasteboard::Pasteboard;

    PasteboardContent content;
    bool announces = false;
    bool holdReads = false;
    int reads = 0;
    std::vector<PasteboardContent> writes;

    // Another application takes the clipboard with `offered`.
    void copy(PasteboardContent offered) {
        content = std::move(offered);
        ++count_;
        if (announces) Q_EMIT copied(content);
    }
    void copyText(const QString& text, QStringList types = {QStringLiteral("text/plain")}) {
        PasteboardContent offered;
        offered.types = std::move(types);
        offered.text = text;
        copy(std::move(offered));
    }
    // Answers the reads held back.
    void answerReads() {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& done : pending)
            done(content);
    }

    qint64 changeCount() const override { return count_; }
    bool announcesChanges() const override { return announces; }
    void read(std::function<void(PasteboardContent)> done) override {
        ++reads;
        if (holdReads)
            pending_.push_back(std::move(done));
        else
            done(content);
    }
    void readText(std::function<void(std::optional<QString>)> done) override {
        read([done = std::move(done)](PasteboardContent read) { done(read.text); });
    }
    // What was last put in the primary selection.
    std::optional<QString> selection;
    void writeSelectionText(const QString& text) override { selection = text; }
    void writeText(const QString& text) override {
        PasteboardContent written;
        written.types = {QStringLiteral("text/plain")};
        written.text = text;
        write(std::move(written));
    }
    void writeImage(const QImage& image) override {
        PasteboardContent written;
        written.types = {QStringLiteral("image/png")};
        writtenImage = image;
        write(std::move(written));
    }
    void writeFiles(const QList<QUrl>& files) override {
        PasteboardContent written;
        written.types = {QStringLiteral("text/uri-list")};
        written.files = files;
        write(std::move(written));
    }

    void writePng(const QByteArray& png) override {
        PasteboardContent written;
        written.types = {QStringLiteral("image/png"), QStringLiteral("image/tiff")};
        written.image = PasteboardImage{png, "image/png"};
        write(std::move(written));
    }

    QImage writtenImage;

private:
    void write(PasteboardContent written) {
        writes.push_back(written);
        content = std::move(written);
        ++count_;
    }

    qint64 count_ = 1;
    std::vector<std::function<void(PasteboardContent)>> pending_;
};

} // namespace kuvo
