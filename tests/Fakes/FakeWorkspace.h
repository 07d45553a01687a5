/*
 * Records what the program asks for and lets a test play applications starting and quitting.
 * `launch` and `terminate` update `running` before they signal, so a handler calling `isRunning`
 * sees the new state. They signal for applications outside `watched` too, since that set is only a
 * record.
 */
#pragma once

#include "Platform/Workspace.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace kuvo {

// Records what was opened and revealed; the test says which applications run and reports their launch.
class FakeWorkspace : public Workspace {
public:
    std::vector<QUrl> opened;
    QStringList revealed;
    QSet<QString> running;
    QSet<QString> watched;

    void openUrl(const QUrl& url) override { opened.push_back(url); }
    void revealFile(const QString& path) override { revealed << path; }
    bool isRunning(const QString& applicationId) const override { return running.contains(applicationId); }
    void watchApplication(const QString& applicationId) override { watched.insert(applicationId); }

    void launch(const QString& applicationId) {
        running.insert(applicationId);
        Q_EMIT applicationLaunched(applicationId);
    }
    void terminate(const QString& applicationId) {
        running.remove(applicationId);
        Q_EMIT applicationTerminated(applicationId);
    }
};

} // namespace kuvo
