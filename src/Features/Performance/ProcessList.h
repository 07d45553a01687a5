#pragma once

#include "Features/Performance/TopProcesses.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace kuvo {

class KuvoSection;

// The busiest processes as rows of a section: the name, truncated in the middle, and a figure at the
// trailing edge; the empty text alone when there are none.
namespace ProcessList {

using Figure = std::function<QString(const TopProcesses::Usage&)>;

// One row of a process: painted, so a long name is cut in its middle rather than at its end.
class Row : public QWidget {
    Q_OBJECT
public:
    Row(QString name, QString figure, QWidget* parent = nullptr);
    const QString& name() const { return name_; }
    const QString& figure() const { return figure_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QString figure_;
};

// Adds the rows to `section`, each a row of its own.
void addRows(KuvoSection& section, const std::vector<TopProcesses::Usage>& items, const QString& empty,
             const Figure& figure);

} // namespace ProcessList

} // namespace kuvo
