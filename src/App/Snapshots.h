#pragma once

#include "Core/SettingsPage.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kuvo {

class BaseFeature;
class CacheCleaner;
class Defaults;
class SettingsNavigation;

// The picture generator behind "--settings-snapshots DIR": every settings page drawn to a PNG off screen,
// light and (for a few) dark, then the process quits. Nothing is switched on or stored for the pictures.
class Snapshots {
public:
    enum class Run { settings, notch };
    struct Request {
        Run run;
        QString folder;
    };
    struct Job {
        QString pageName;
        bool dark;
        // The picture's file name: "settings-<page>-claro.png" or "-escuro.png".
        QString fileName() const;
    };

    static constexpr int canvasWidth = 610;
    static constexpr int canvasHeight = 1500;

    // The run asked for on the command line: the first "--settings-snapshots" with an argument after it,
    // else the first "--snapshots" with one; that argument is the folder, whatever it looks like.
    static std::optional<Request> request(const QStringList& arguments);
    // The pictures of the pages that exist, light ones first, then the dark set.
    static std::vector<Job> settingsJobs();
    // The page view of a picture, on a canvas of the window background in the job's look; none for a
    // page this build does not have.
    // `ownPage` builds the pages that belong to no module.
    static QWidget* buildCanvas(const Job& job, const std::vector<BaseFeature*>& features, Defaults& defaults,
                                CacheCleaner* cache, SettingsNavigation& navigation,
                                const std::function<QWidget*(SettingsPage)>& ownPage = {});
    // Makes a shown canvas taller, never narrower, until its settings page shows whole without scrolling.
    static void fitWholePage(QWidget& canvas);
    // Draws `view` to `path` atomically and reports "📸 <name> <w>×<h>" on `out`; the pixel size, or none
    // when nothing could be drawn. A failed write still prints the line and warns on stderr.
    static std::optional<QSize> save(QWidget& view, const QString& path, std::FILE* out = stdout);

    // The tray's three sample files, made empty in a new folder under `temporaryFolder` (named by their
    // translations); that folder goes to `sampleFolder`, for the run to delete at its end.
    static QList<QUrl> sampleFiles(const QString& temporaryFolder, QString* sampleFolder = nullptr);

    // Schedules the settings run and returns true when a run was asked for; `finished` ends the process.
    // The notch run is the launch steps' own (NotchSnapshots), started before this is asked.
    static bool runIfRequested(const QStringList& arguments, const std::vector<BaseFeature*>& features,
                               Defaults& defaults, CacheCleaner* cache, std::function<void()> finished,
                               std::function<QWidget*(SettingsPage)> ownPage = {});
};

} // namespace kuvo
