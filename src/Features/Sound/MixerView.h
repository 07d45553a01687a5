#pragma once

#include "Features/Sound/AudioApp.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace kuvo {

// The mixer panel's content: the "Everything" slider for the output volume and one slider per program,
// in a list that scrolls past eight rows. Values are updated in place, so a slider under the pointer is
// never rebuilt mid-drag.
class MixerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int radius = 14;
    static constexpr int padding = 14;

    struct State {
        std::vector<AudioApp> apps;
        float systemVolume = 0.5f;
        float maxVolume = 1;
        bool boostEnabled = false;
    };

    explicit MixerView(QWidget* parent = nullptr);

    std::function<void(const AudioApp&, float)> onAppVolume;
    std::function<void(float)> onSystemVolume;

    void setState(State state);
    const State& state() const { return state_; }

    // For tests and pictures: the sliders in order, "Everything" first.
    std::vector<QSlider*> sliders() const;
    QScrollArea* list() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QWidget* widget;
        QLabel* name;
        QLabel* percent;
        QSlider* slider;
    };
    Row makeRow(const QString& symbol, const AudioApp* app, QWidget* parent);
    void updateRow(Row& row, const QString& name, float value, float max, bool playing);
    void syncAppRows();

    State state_;
    Row everything_{};
    QWidget* divider_;
    QScrollArea* list_;
    QWidget* listBody_;
    QVBoxLayout* listLayout_;
    QLabel* empty_;
    QLabel* boostNote_;
    std::vector<Row> appRows_;
    std::vector<QString> rowKeys_;
};

} // namespace kuvo
