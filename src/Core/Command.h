#pragma once

#include <QString>
#include <functional>

namespace kuvo {

// One entry of the command bar: built by a module, filtered and run by the bar.
struct Command {
    QString id;       // a fixed dotted name ("tools.capture"); "app:" + path is kept for applications
    QString title;    // what the user reads and types against
    QString subtitle; // the group, with the same action's shortcut when it has one
    QString symbol;
    QString keywords; // extra words that match but are not shown
    std::function<void()> run;
};

} // namespace kuvo
