/*
 * Lets a test run the event loop until a condition turns true, and read or replace whole files in
 * one call.
 */
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <functional>

namespace kuvo::test {

// Delivers queued results from the store's worker until `done` holds, at most `seconds`.
inline bool waitUntil(const std::function<bool()>& done, int seconds = 10) {
    QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        // Checked after the condition, so one that already holds passes even with zero seconds.
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(data);
}

} // namespace kuvo::test
