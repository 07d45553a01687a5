/*
 * Builds the Performance settings page once in its constructor and then keeps it current from
 * signals. The sampler's change signal leads to refreshFigures(), which pushes new data into the
 * existing charts and labels, while the battery panel and the alerts monitor lead to rebuilds of
 * their own sections. Parts whose set of rows can change (sensors, battery, alerts, process lists)
 * sit in a Slot and are thrown away and built anew, guarded by remembered copies of what was last
 * shown. Show and hide events start and stop the sampler and the battery panel.
 */
#include "Features/Performance/PerformancePage.h"

#include "Features/Performance/AlertsMonitor.h"
#include "Features/Performance/BatteryPanel.h"
#include "Features/Performance/BatterySection.h"
#include "Features/Performance/CoreBars.h"
#include "Features/Performance/MenuBarStats.h"
#include "Features/Performance/MiniChart.h"
#include "Features/Performance/PerformanceAlertsSection.h"
#include "Features/Performance/PerformanceColors.h"
#include "Features/Performance/PerformancePlacement.h"
#include "Features/Performance/PerformanceServices.h"
#include "Features/Performance/ProcessList.h"
#include "Features/Performance/StatusDot.h"
#include "Features/Performance/SystemStats.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/SettingsIcon.h"
#include "Support/CountText.h"
#include "Support/Defaults.h"
#include "Support/Text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kuvo {

namespace {

namespace M = KuvoSettingsMetrics;

// The format must take exactly one double, since the value goes through printf-style arguments
// unchecked. A history ending in 41.6 with "%.0f %%" gives "42 %"; an empty one gives a dash,
// because back() on an empty vector is undefined.
QString performancePageLast(const std::vector<double>& history, const char* format) {
    return history.empty() ? QStringLiteral("—") : QString::asprintf(format, history.back());
}

// Created without text; the page fills it in refreshFigures(). With no parent given, the layout it
// is added to must supply one.
KuvoLabel* performancePageFooterText(QWidget* parent = nullptr) {
    auto* label = new KuvoLabel({}, M::textSecondary(), KuvoRow::subtitleFont(), parent);
    label->setWrapping(true);
    return label;
}

// A footer of a dot and a text, laid out under a section's rows.
QWidget* performancePageDotFooter(StatusDot*& dot, KuvoLabel*& text) {
    // Returned without a parent, so the caller has to add it to a layout. The dot and the text
    // stay owned by this footer; the two reference parameters only hand out pointers for later
    // updates.
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(M::sectionTitleHorizontalInset, 0, M::sectionTitleHorizontalInset, 0);
    row->setSpacing(6);
    // The dot sits in the middle of the text's first line.
    auto* dotColumn = new QVBoxLayout;
    // The division drops the remainder: a line height of 16 gives a top margin of (16 - 7) / 2 =
    // 4.
    dotColumn->setContentsMargins(0, (QFontMetrics(KuvoRow::subtitleFont()).height() - 7) / 2, 0, 0);
    dot = new StatusDot;
    dotColumn->addWidget(dot);
    // Takes up the height left over when the text wraps to more lines, so the dot stays beside the
    // first one.
    dotColumn->addStretch(1);
    // Nesting the column in the footer's layout is also what gives the dot its parent widget.
    row->addLayout(dotColumn);
    text = performancePageFooterText();
    row->addWidget(text, 1);
    return footer;
}

// The switch has no default, so a compiler can warn when a new state lacks a colour; a value
// outside the enum falls through to grey.
QColor performancePageThermalColor(ThermalState state) {
    switch (state) {
    case ThermalState::nominal:
        return PerformanceColors::green();
    case ThermalState::fair:
        return PerformanceColors::yellow();
    case ThermalState::serious:
        return PerformanceColors::orange();
    case ThermalState::critical:
        return PerformanceColors::red();
    }
    return PerformanceColors::grey();
}

QColor performancePagePressureColor(MemoryPressure pressure) {
    switch (pressure) {
    case MemoryPressure::normal:
        return PerformanceColors::green();
    case MemoryPressure::warning:
        return PerformanceColors::yellow();
    case MemoryPressure::critical:
        return PerformanceColors::red();
    }
    return PerformanceColors::grey();
}

} // namespace

// A place in the page whose content is replaced as a whole.
struct PerformancePage::Slot {
    // The holder has to be declared before the layout, because members are initialised in this
    // order and the layout is built on the holder. Both belong to the widget tree, so the slot
    // itself deletes neither.
    QWidget* holder;
    QVBoxLayout* layout;
    QWidget* content = nullptr;

    // Placed at the end of `column`.
    explicit Slot(QWidget* parent, QVBoxLayout* column)
        : holder(new QWidget(parent)), layout(new QVBoxLayout(holder)) {
        layout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(holder);
        // An empty slot is hidden, so the column leaves no gap for it.
        holder->hide();
    }
    // Takes over the widget and deletes the previous one at once; null empties and hides the slot.
    // It must not run inside a signal handler of a widget in the old content, nor be given the
    // widget it already holds, as that would be deleted before use.
    void set(QWidget* widget) {
        delete content;
        content = widget;
        if (content) {
            layout->addWidget(content);
            // Shown explicitly because the holder may already be on screen when the content is
            // replaced.
            content->show();
        }
        holder->setVisible(content != nullptr);
    }
};

// The sampler and the battery panel must not be null, as they are used here without a check. The
// alerts monitor and the defaults are kept by reference and have to outlive the page. All widgets
// are created before the closing calls to refreshFigures() and rebuildBattery(), which write to
// them.
PerformancePage::PerformancePage(Services services, QWidget* parent)
    : KuvoSettingsPage(parent), alerts_(services.alerts), defaults_(services.defaults),
      stats_(std::move(services.stats)), battery_(std::move(services.battery)), notifier_(services.notifier),
      placement_(services.placement), temperatures_(services.temperatures) {
    // Where the figures show.
    const PerformancePlacement current =
        placement_ ? placement_->placement() : PerformancePlacements::stored(defaults_);
    auto* graphs = new KuvoSection(T("Graphs"));
    std::vector<KuvoPickerOption> options;
    for (const PerformancePlacement placement : PerformancePlacements::allCases)
        options.push_back(
            {PerformancePlacements::rawValue(placement), PerformancePlacements::title(placement)});
    // Options are identified by the same raw text that is stored, so chosen() can turn the picked
    // value back with fromRaw().
    picker_ = new KuvoPicker(std::move(options), PerformancePlacements::rawValue(current));
    picker_->setObjectName(QStringLiteral("kuvo.performance.placement"));
    connect(picker_, &KuvoPicker::chosen, this, &PerformancePage::chosen);
    auto* where = new SettingRow(T("Where to show them"), PerformancePlacements::hint(current), picker_);
    // Points at the row's own subtitle label, so the hint can change with the choice while the row
    // stays in place.
    hint_ = where->label()->subtitle();
    graphs->addRow(where);
    addSection(graphs);

    // The page's header.
    auto* headerSection = new KuvoSection;
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 4, 0, 4);
    headerRow->setSpacing(14);
    headerRow->addWidget(
        new SettingsIcon(QStringLiteral("gauge.with.dots.needle.33percent"), PerformanceColors::green(), 44),
        0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(new KuvoLabel(T("Performance"), M::textPrimary(), kuvoFont(15, QFont::DemiBold)));
    auto* blurb =
        new KuvoLabel(T("Per-core CPU, GPU, memory, disk and network for the last two minutes, plus "
                        "which apps are eating them. Sampled only while this page, the notch tab "
                        "or the tray icon's figure is on screen; closed, it costs nothing."),
                      M::textSecondary(), kuvoFont(12));
    blurb->setWrapping(true);
    titles->addWidget(blurb);
    headerRow->addLayout(titles, 1);
    headerSection->addRow(header);
    addSection(headerSection);

    body_ = new QWidget;
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(M::rowSpacing);

    // Cores.
    coresSection_ = new KuvoSection(T("Cores"), QStringLiteral(" "));
    // The blank footer given above is a placeholder until refreshFigures() writes the core counts.
    coresSection_->footer()->setFont(KuvoRow::subtitleFont());
    cores_ = new CoreBars({}, stats_->coreLayout());
    coresSection_->addRow(cores_);
    body->addWidget(coresSection_);

    // The charts with their details; their data comes with every sample.
    cpu_ = new MiniChart({});
    body->addWidget(chartSection(cpu_));
    gpu_ = new MiniChart({});
    // The section is remembered as well as the chart, since the whole block disappears when there
    // is no GPU figure.
    gpuSection_ = chartSection(gpu_);
    body->addWidget(gpuSection_);
    memory_ = new MiniChart({});
    KuvoSection* memorySection = chartSection(memory_);
    memorySection->layout()->addWidget(performancePageDotFooter(pressureDot_, pressure_));
    body->addWidget(memorySection);
    temperature_ = new MiniChart({});
    temperatureSection_ = chartSection(temperature_);
    // The footer goes into the section's layout and not among its rows. refreshFigures() hides the
    // rows when there is no temperature to draw, and the thermal state must remain visible then.
    temperatureSection_->layout()->addWidget(performancePageDotFooter(thermalDot_, thermal_));
    sensorsNote_ = performancePageFooterText();
    sensorsNote_->setContentsMargins(M::sectionTitleHorizontalInset + 13, 0, M::sectionTitleHorizontalInset,
                                     0);
    temperatureSection_->layout()->addWidget(sensorsNote_);
    body->addWidget(temperatureSection_);
    // Each slot appends its holder to the column when created, so this position puts the sensor
    // list between temperature and disk even though it is filled later.
    sensors_ = std::make_unique<Slot>(body_, body);
    disk_ = new MiniChart({});
    KuvoSection* diskSection = chartSection(disk_);
    // Decided once, at construction: with a total of zero the footer is never created, and
    // refreshFigures() has to test the pointer.
    if (stats_->diskTotal() > 0) {
        diskFooter_ = performancePageFooterText();
        diskFooter_->setContentsMargins(M::sectionTitleHorizontalInset, 0, M::sectionTitleHorizontalInset, 0);
        diskSection->layout()->addWidget(diskFooter_);
    }
    body->addWidget(diskSection);
    network_ = new MiniChart({});
    body->addWidget(chartSection(network_));

    // Battery, alerts and the busiest processes.
    batterySlot_ = std::make_unique<Slot>(body_, body);
    alertsSlot_ = std::make_unique<Slot>(body_, body);
    topCPU_ = std::make_unique<Slot>(body_, body);
    topMemory_ = std::make_unique<Slot>(body_, body);
    addSection(body_);

    // The signals schedule work instead of calling it directly. That matters most for the alerts:
    // rebuildAlerts() deletes the section whose own switch may have just changed the settings.
    connect(stats_.get(), &SystemStats::changed, this, [this] { refreshSoon_.schedule(); });
    connect(battery_.get(), &BatteryPanel::changed, this, [this] { batterySoon_.schedule(); });
    connect(&alerts_, &AlertsMonitor::settingsChanged, this, [this] { alertsSoon_.schedule(); });
    connect(&alerts_, &AlertsMonitor::permissionChanged, this, [this] { alertsSoon_.schedule(); });
    // Keeps the picker and its hint in step when the placement is changed elsewhere.
    if (placement_)
        connect(placement_, &MenuBarStats::placementChanged, this, [this](PerformancePlacement placement) {
            picker_->setSelection(PerformancePlacements::rawValue(placement));
            hint_->setText(PerformancePlacements::hint(placement));
        });
    // Gives every chart and label a state before the first sample arrives; empty histories show as
    // dashes.
    refreshFigures();
    // Builds the alerts section too, because its slot is still empty at this point.
    rebuildBattery();
}

// Defined here, where Slot, SystemStats and BatteryPanel are complete types. The header only
// declares them, and a unique_ptr cannot delete an incomplete type.
PerformancePage::~PerformancePage() = default;

// The page comes back without a parent, so the caller must place it in a widget tree or delete it.
// The values in braces follow the field order of Services; a field added there has to be matched
// here.
PerformancePage* PerformancePage::make(PerformanceServices& performance, Defaults& defaults,
                                       Notifier* notifier, MenuBarStats* placement) {
    return new PerformancePage({performance.alerts(), defaults, performance.makeStats(),
                                performance.makeBatteryPanel(), notifier, placement,
                                performance.temperatures().available()});
}

QString PerformancePage::rate(double kilobytesPerSecond) {
    if (kilobytesPerSecond < 1024) return QString::asprintf("%.0f KB/s", kilobytesPerSecond);
    return QString::asprintf("%.1f MB/s", kilobytesPerSecond / 1024);
}

// Units are powers of 1024: 1610612736 bytes divided by 1073741824 gives "1.5 GB".
QString PerformancePage::bytes(double bytes) {
    constexpr double megabyte = 1024.0 * 1024.0;
    constexpr double gigabyte = megabyte * 1024.0;
    if (bytes < gigabyte) return QString::asprintf("%.0f MB", bytes / megabyte);
    return QString::asprintf("%.1f GB", bytes / gigabyte);
}

// Histories ending in 12 and 2048 give "↓ 12 KB/s · ↑ 2.0 MB/s". If either is empty the result is
// a single dash, never half a pair.
QString PerformancePage::rates(const std::vector<double>& first, const std::vector<double>& second) {
    if (first.empty() || second.empty()) return QStringLiteral("—");
    return QStringLiteral("↓ ") + rate(first.back()) + QStringLiteral(" · ↑ ") + rate(second.back());
}

// The section has no parent yet; the caller adds it to the body's layout.
KuvoSection* PerformancePage::chartSection(MiniChart* chart) {
    auto* section = new KuvoSection;
    section->addRow(chart);
    return section;
}

// The permission is asked for again on each showing, since it can change while the page is hidden.
void PerformancePage::showEvent(QShowEvent* event) {
    KuvoSettingsPage::showEvent(event);
    stats_->start(SystemStats::Detail::full);
    battery_->start();
    alerts_.refreshPermission();
}

// Balances showEvent(), so neither the sampler nor the battery panel is left running for a page
// nobody sees.
void PerformancePage::hideEvent(QHideEvent* event) {
    KuvoSettingsPage::hideEvent(event);
    stats_->stop();
    battery_->stop();
}

// Qt sends ActivationChange both when a window gains and when it loses activation, and to hidden
// widgets as well. The two extra checks leave only a visible page in a window that has just become
// active.
void PerformancePage::changeEvent(QEvent* event) {
    KuvoSettingsPage::changeEvent(event);
    // Back from the desktop's settings, the permission may have changed.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        alerts_.refreshPermission();
}

// The hint is set here directly because without a MenuBarStats no placementChanged signal comes
// back to do it. With one, the new value is handed to it and not stored from here.
void PerformancePage::chosen(const QVariant& value) {
    const PerformancePlacement placement = PerformancePlacements::fromRaw(value.toString());
    hint_->setText(PerformancePlacements::hint(placement));
    if (placement_)
        placement_->setPlacement(placement);
    else
        PerformancePlacements::store(defaults_, placement);
}

// Runs once from the constructor and then after sampler changes. It reads everything from the
// sampler and keeps the widgets, so charts are updated in place.
void PerformancePage::refreshFigures() {
    const SystemStats& stats = *stats_;
    cores_->setValues(stats.cores(), stats.coreLayout());
    const SystemProbes::CoreLayout layout = stats.coreLayout();
    // The split is worth showing only with at least one efficiency core; 4 and 8 read as "4
    // efficiency · 8 performance". The text is set even while the footer is hidden.
    coresSection_->footer()->setVisible(layout.efficiency >= 1);
    coresSection_->footer()->setText(
        T("%@ efficiency · %@ performance", layout.efficiency, layout.performance));

    cpu_->setData({QStringLiteral("CPU"),
                   stats.cpu(),
                   {},
                   100.0,
                   Brand::accent(),
                   performancePageLast(stats.cpu(), "%.0f %%"),
                   std::nullopt,
                   false});
    gpuSection_->setVisible(stats.gpuAvailable());
    gpu_->setData({QStringLiteral("GPU"),
                   stats.gpu(),
                   {},
                   100.0,
                   PerformanceColors::purple(),
                   performancePageLast(stats.gpu(), "%.0f %%"),
                   std::nullopt,
                   false});
    // A history ending in 7.94 with a total of 16 reads "7.9 of 16 GB". The check for an empty
    // history protects the back() call.
    memory_->setData({T("Memory"),
                      stats.memory(),
                      {},
                      stats.memoryTotal(),
                      PerformanceColors::orange(),
                      stats.memory().empty()
                          ? QStringLiteral("—")
                          : T("%@ of %@ GB", QString::asprintf("%.1f", stats.memory().back()),
                              QString::asprintf("%.0f", stats.memoryTotal())),
                      std::nullopt,
                      false});
    pressureDot_->setColor(performancePagePressureColor(stats.pressure()));
    QString pressure = T("Pressure: %@", MemoryPressures::title(stats.pressure()));
    // Smaller amounts are left out because one decimal would show them as nothing: 0.04 would read
    // "0.0 GB", 0.06 reads "0.1 GB".
    if (stats.swap() > 0.05)
        pressure += QStringLiteral("  ·  ") + T("swap %@ GB", QString::asprintf("%.1f", stats.swap()));
    pressure_->setText(pressure);

    // Without the chart the section keeps its footer alone, no empty block.
    temperatureSection_->rows()->setVisible(temperatures_ && !stats.temperature().empty());
    temperature_->setData({T("Temperature"),
                           stats.temperature(),
                           {},
                           110.0,
                           PerformanceColors::red(),
                           performancePageLast(stats.temperature(), "%.0f °C"),
                           std::nullopt,
                           false});
    thermalDot_->setColor(performancePageThermalColor(stats.thermalState()));
    QString thermal = T("Thermal state: %@", Temperature::thermalTitle(stats.thermalState()));
    const auto degrees = [](double value) { return QString::asprintf("%.0f", value); };
    // Each of these three readings is optional and is added only when present, so the line grows
    // from the bare state to, for example, a peak followed by the SSD's value.
    if (stats.socMaxTemperature())
        thermal += QStringLiteral("  ·  ") + T("peak %@ °C", degrees(*stats.socMaxTemperature()));
    if (stats.ssdTemperature())
        thermal += QStringLiteral("  ·  ") + T("SSD %@ °C", degrees(*stats.ssdTemperature()));
    if (stats.batteryTemperature())
        thermal += QStringLiteral("  ·  ") + T("battery %@ °C", degrees(*stats.batteryTemperature()));
    thermal_->setText(thermal);
    sensorsNote_->setVisible(!stats.sensors().empty());
    const auto sensorCount = qint64(stats.sensors().size());
    sensorsNote_->setText(
        Tn(sensorCount,
           "%@ sensors in all; the average covers the processor's. Their names are the ones "
           "the chip drivers give, and not every processor reports its cores apart.",
           sensorCount));
    rebuildSensors();

    // The order of the two histories has to match the legend, which calls the first solid and the
    // second dashed, and the arrows of rates(), which put the first after "↓".
    disk_->setData({T("Disk"), stats.diskRead(), stats.diskWrite(), std::nullopt, PerformanceColors::blue(),
                    rates(stats.diskRead(), stats.diskWrite()), T("solid line: read · dashed: write"),
                    false});
    if (diskFooter_)
        diskFooter_->setText(T("%@ GB free of %@", QString::asprintf("%.0f", stats.diskFree()),
                               QString::asprintf("%.0f", stats.diskTotal())));
    network_->setData({T("Network"), stats.networkIn(), stats.networkOut(), std::nullopt,
                       PerformanceColors::green(), rates(stats.networkIn(), stats.networkOut()),
                       T("solid line: download · dashed: upload"), false});
    rebuildProcesses();
    // The battery section shows a temperature that comes from the sampler, so the battery panel's
    // own signal would not refresh it. Comparing the optionals also catches a reading that appears
    // or vanishes.
    if (stats.batteryTemperature() != shownBatteryTemperature_) batterySoon_.schedule();
}

// Runs on every refresh, so it returns early when nothing visible would change. Otherwise it
// builds the whole section anew, toggle included.
void PerformancePage::rebuildSensors() {
    const std::vector<Temperature::Sensor>& sensors = stats_->sensors();
    // Only the count is reset. Whether the list was open is kept, so it comes back in the same
    // state if sensors return.
    if (sensors.empty()) {
        sensors_->set(nullptr);
        sensorsShown_ = 0;
        return;
    }
    // Closed, only the count shows; open, the list follows every sample.
    if (!sensorsOpen_ && sensors_->content && sensorsShown_ == sensors.size()) return;
    sensorsShown_ = sensors.size();
    auto* section = new KuvoSection;
    auto* toggle =
        new KuvoButtonStyle((sensorsOpen_ ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) +
                                Tn(qint64(sensors.size()), "See all %@ sensors", qint64(sensors.size())),
                            KuvoControlSize::mini);
    toggle->setObjectName(QStringLiteral("kuvo.performance.sensors"));
    connect(toggle, &QAbstractButton::clicked, this, [this] {
        sensorsOpen_ = !sensorsOpen_;
        // Forces the rebuild when the list closes. With 24 sensors a remembered 24 would meet the
        // early return above and leave the open list standing; 0 differs from 24 and gets past it.
        sensorsShown_ = 0;
        // Queued because the rebuild deletes this very button, which is still emitting its clicked
        // signal here.
        QMetaObject::invokeMethod(
            this, [this] { rebuildSensors(); }, Qt::QueuedConnection);
    });
    section->addRow(toggle);
    if (sensorsOpen_)
        for (const Temperature::Sensor& sensor : sensors)
            section->addRow(new ProcessList::Row(sensor.name, QString::asprintf("%.1f °C", sensor.value)));
    sensors_->set(section);
}

void PerformancePage::rebuildProcesses() {
    // Processes are taken every other sample: the lists stay until they change.
    if (topCPU_->content && shownTopCPU_ == stats_->topCPU() && shownTopMemory_ == stats_->topMemory())
        return;
    // Copies are remembered for the next comparison. The two slots are always filled together, so
    // testing the content of the first is enough; that test also lets the first run through, when
    // both remembered lists and the sampler's may be empty and equal.
    shownTopCPU_ = stats_->topCPU();
    shownTopMemory_ = stats_->topMemory();
    auto* cpu = new KuvoSection(T("What's eating the CPU"));
    // The two empty texts differ on purpose of meaning: no CPU entries reads as an idle machine,
    // no memory entries as a measurement still to come.
    ProcessList::addRows(
        *cpu, stats_->topCPU(), T("Nothing is using the CPU right now."),
        [](const TopProcesses::Usage& usage) { return QString::asprintf("%.0f %%", usage.cpu); });
    topCPU_->set(cpu);
    auto* memory = new KuvoSection(T("What's using the most memory"));
    ProcessList::addRows(*memory, stats_->topMemory(), T("Measuring…"),
                         [](const TopProcesses::Usage& usage) { return bytes(usage.memory); });
    topMemory_->set(memory);
}

// Without a report the slot is emptied. The temperature used is recorded first, so
// refreshFigures() schedules another rebuild only once it differs. The alerts are rebuilt just
// when the battery appears or disappears, or when they were never built, so ordinary battery
// updates leave their switches alone.
void PerformancePage::rebuildBattery() {
    const auto& report = battery_->report();
    shownBatteryTemperature_ = stats_->batteryTemperature();
    batterySlot_->set(
        report ? new BatterySection(*report, battery_->health(), battery_->trend(), shownBatteryTemperature_)
               : nullptr);
    // The battery rows of the alerts come and go with the battery.
    if (!alertsSlot_->content || alertsWithBattery_ != report.has_value()) rebuildAlerts();
}

// Records whether battery rows were included, which is what rebuildBattery() compares against the
// next report.
void PerformancePage::rebuildAlerts() {
    alertsWithBattery_ = battery_->report().has_value();
    alertsSlot_->set(new PerformanceAlertsSection(alerts_, notifier_, alertsWithBattery_));
}

} // namespace kuvo
