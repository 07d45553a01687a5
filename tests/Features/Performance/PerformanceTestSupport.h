#pragma once

// Fixture trees of /proc and /sys for the performance readers, and the text catalogue for one language.

#include "Fakes/InterfaceLanguage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <string>

namespace kuvo::performance {

inline QString operator""_q(const char* text, std::size_t size) {
    return QString::fromUtf8(text, qsizetype(size));
}

// Runs a sampler's readings at once, on the test's thread.
inline void atOnce(std::function<void()> job) {
    job();
}

// A checked-in tree under tests/fixtures/performance.
inline std::string fixture(const char* name) {
    return std::string(KUVO_FIXTURES "/performance/") + name;
}

// A writable tree, empty or copied from a fixture, that a test changes between readings.
class Tree {
public:
    Tree() = default;
    explicit Tree(const char* fixtureName) {
        const QString from = QString::fromStdString(fixture(fixtureName));
        QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString target = dir_.filePath(QDir(from).relativeFilePath(path));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(path, target);
        }
    }
    std::string root() const { return dir_.path().toStdString(); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    void write(const QString& relative, const QByteArray& content) const {
        const QString target = dir_.filePath(relative);
        QDir().mkpath(QFileInfo(target).path());
        QFile file(target);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
    }
    void remove(const QString& relative) const {
        const QString target = dir_.filePath(relative);
        if (!QFile::remove(target)) QDir(target).removeRecursively();
    }

private:
    QTemporaryDir dir_;
};

// Texts in one language for the life of the object, from the bundled catalogue (English has only its
// plural forms there).
using Language = InterfaceLanguage;

} // namespace kuvo::performance
