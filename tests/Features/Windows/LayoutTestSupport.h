/*
 * Gives layout tests a store on fake platform services, built only when a test first asks for it,
 * and helpers that make windows and read or write raw files. A test can therefore arrange windows,
 * screens and the saved file before the store exists. The store reports toasts through a callback
 * that appends to the fixture's list, where the test reads them back.
 */
#pragma once

// The layout store on fake windows, screens, clock and hot keys, with its file in a folder of its own and
// its toasts collected.

#include "Fakes/TestPlatform.h"
#include "Features/Windows/WindowLayoutStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kuvo::layouts {

struct ShownToast {
    QString text;
    QString symbol;
    double seconds = 0;
};

inline constexpr std::int64_t ownPid = 1;

// A standard window of an application that shows in task lists.
inline WindowInfo appWindow(WindowId id, std::int64_t pid, const QString& app, const QString& title,
                            const QRectF& frame = {100, 100, 400, 300}) {
    WindowInfo info;
    info.id = id;
    info.pid = pid;
    info.title = title;
    info.frame = frame;
    info.applicationId = QStringLiteral("org.example.") + app.toLower();
    info.applicationName = app;
    return info;
}

// A file that cannot be opened gives an empty array, so a missing file and an empty one look the
// same.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folder is made first because the fixture's path lies in a subfolder of the temporary
// one. A failed ASSERT leaves only this helper; the calling test runs on.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct LayoutFixture : ::testing::Test {
    LayoutFixture() { test.displays->setSingleScreen(1440, 900); }

    // `access` counts only on the call that builds the store; later calls return the existing one
    // whatever they pass.
    WindowLayoutStore& store(WindowLayoutStore::Access access = WindowLayoutStore::Access::readWrite) {
        if (!store_)
            store_ = std::make_unique<WindowLayoutStore>(
                WindowLayoutStore::Services{*test.windows, *test.displays, *test.permissions, *test.clock,
                                            test.defaults, test.shortcuts},
                [this](const QString& text, const QString& symbol, double seconds) {
                    toasts.push_back({text, symbol, seconds});
                },
                path, ownPid, access);
        return *store_;
    }
    QStringList toastTexts() const {
        QStringList result;
        for (const ShownToast& each : toasts)
            result << each.text;
        return result;
    }
    void add(const WindowInfo& info) { test.windows->add(info); }
    QRectF frameOf(WindowId id) const { return test.windows->window(id)->frame; }

    TestPlatform test;
    QTemporaryDir folder;
    // Initialised from `folder`, so it must stay declared after it.
    QString path = folder.filePath(QStringLiteral("Kuvo Control/layouts.json"));
    std::vector<ShownToast> toasts;
    // Declared last so that it is destroyed first, while the fakes and the toast list it was given
    // still exist.
    std::unique_ptr<WindowLayoutStore> store_;
};

} // namespace kuvo::layouts
