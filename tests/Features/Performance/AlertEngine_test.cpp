// The seven alert rules as step functions: limits, lengths, re-arming, absent values, settings changes,
// the stored settings read field by field, and the alert texts in three languages.

#include "Features/Performance/AlertEngine.h"
#include "Features/Performance/PerformanceTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace kuvo {
namespace {

using performance::operator""_q;
using performance::Language;
using AlertSample = AlertEngine::Sample;
using Rule = AlertEngine::Rule;

// Infinity and NaN stand for stored numbers that cannot be used as limits, and for the extremes of
// `wholeNumber`.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Like the helpers after it, fills only the fields its rule needs. Everything else stays absent,
// which the other rules take as no reading.
AlertSample cpu(double value) {
    return {.cpuPercent = value};
}
AlertSample memory(MemoryPressure value) {
    return {.memoryPressure = value};
}
AlertSample disk(double value) {
    return {.freeDiskGB = value};
}
// The cases below use 0 for nominal, 1 for fair, 2 for serious and 3 for critical.
AlertSample thermal(int value) {
    return {.thermalLevel = value};
}
// The plug decides which rule listens: the low battery rule reads the level only when unplugged,
// the unplug rule only when plugged in.
AlertSample battery(double level, bool plugged) {
    return {.batteryLevel = level, .pluggedIn = plugged};
}
// Plugged in by default, because the heat rule counts nothing otherwise. The level of 90 is far
// from the low battery limit.
AlertSample heat(double celsius, bool plugged = true) {
    return {.batteryLevel = 90, .pluggedIn = plugged, .batteryCelsius = celsius};
}

// Feeds the samples in order and gives the indexes of those after which the rule's alert came.
std::vector<int> firings(AlertEngine& engine, const std::vector<AlertSample>& samples, const QString& id) {
    // The engine keeps its streaks and fired marks between samples and after this returns, so a
    // second call with the same engine would go on from there. Alerts from other rules are
    // ignored.
    std::vector<int> fired;
    for (std::size_t index = 0; index < samples.size(); ++index)
        for (const PerformanceAlert& alert : engine.evaluate(samples[index]))
            if (alert.id == id) fired.push_back(int(index));
    return fired;
}

// Every case runs on a fresh engine and checks at which samples one rule speaks up. Except for the
// unplug cases that need the rule switched on, all of them use the default settings, so a changed
// default limit or length shows up here.
TEST(AlertEngineTest, RuleSequences) {
    const Language english(AppLanguage::english);
    AlertSettings unplugOn;
    unplugOn.unplugEnabled = true;
    const auto critical = memory(MemoryPressure::critical);
    const auto warning = memory(MemoryPressure::warning);
    const auto normal = memory(MemoryPressure::normal);
    // Fifteen samples have indexes 0 to 14, so the alert is due at 14, with the last of them.
    std::vector<AlertSample> cpuAbove(15, cpu(80.1));
    // The high samples 0 to 13 are one short. The 80 at index 14 starts the count over, and the
    // fifteen that follow run from 15 to 29, which is why 29 is expected.
    std::vector<AlertSample> cpuBroken(14, cpu(95));
    cpuBroken.push_back(cpu(80)); // equal to the limit breaks the streak
    cpuBroken.insert(cpuBroken.end(), 15, cpu(95));
    struct Case {
        const char* name;
        AlertSettings settings;
        QString id;
        std::vector<AlertSample> samples;
        // Sample indexes counted from 0; an empty list means that the rule must stay silent
        // throughout.
        std::vector<int> expected;
    };
    // Two things are tested apart: what breaks a streak and what re-arms a rule that has fired. In
    // the long memory case the criticals at 0 to 4 fire at 4. The warning at 5 does not re-arm, so
    // 6 to 10 stay silent; normal at 11 does, and 12 to 16 fire at 16. The number rules re-arm
    // only some way past their limit: for disk, firing below 10, a reading of 12 is not enough and
    // 12.5 is. That gap keeps a value hovering at the limit from alerting again and again.
    const std::vector<Case> cases{
        {"cpu on the 15th check above", {}, "cpu"_q, cpuAbove, {14}},
        {"cpu streak broken at the limit", {}, "cpu"_q, cpuBroken, {29}},
        {"memory: 5 critical", {}, "memory"_q, {critical, critical, critical, critical, critical}, {4}},
        {"memory: 4 critical, warning, critical",
         {},
         "memory"_q,
         {critical, critical, critical, critical, warning, critical},
         {}},
        {"memory: absent values do not break the streak",
         {},
         "memory"_q,
         {critical, AlertSample{}, critical, cpu(10), critical, critical, critical},
         {6}},
        {"memory: warning keeps it silent, normal re-arms",
         {},
         "memory"_q,
         {critical, critical, critical, critical, critical, warning, critical, critical, critical, critical,
          critical, normal, critical, critical, critical, critical, critical},
         {4, 16}},
        {"disk fires at once, 11 keeps silent, 12.5 re-arms",
         {},
         "disk"_q,
         {disk(9.5), disk(11), disk(9), disk(12), disk(12.5), disk(9.9)},
         {0, 5}},
        {"disk at the limit", {}, "disk"_q, {disk(10)}, {}},
        {"thermal: serious or critical for 5",
         {},
         "thermal"_q,
         {thermal(2), thermal(3), thermal(2), thermal(3), thermal(2)},
         {4}},
        {"thermal: fair resets, nominal re-arms",
         {},
         "thermal"_q,
         {thermal(2), thermal(2), thermal(2), thermal(2), thermal(2), thermal(1), thermal(3), thermal(3),
          thermal(3), thermal(3), thermal(3), thermal(0), thermal(2), thermal(2), thermal(2), thermal(2),
          thermal(2)},
         {4, 16}},
        {"battery: 15 does not fire, 14.9 does, re-arms only above 20",
         {},
         "battery"_q,
         {battery(15, false), battery(14.9, false), battery(20, false), battery(10, false),
          battery(20.1, false), battery(14, false)},
         {1, 5}},
        {"battery: plugged in is no reading", {}, "battery"_q, {battery(5, true), battery(5, true)}, {}},
        {"unplug off by default", {}, "unplug"_q, {battery(95, true)}, {}},
        {"unplug: 79.6 fires, 79.5 does not",
         unplugOn,
         "unplug"_q,
         {battery(79.5, true), battery(79.6, true), battery(90, true)},
         {1}},
        {"unplug: unplugging re-arms at once",
         unplugOn,
         "unplug"_q,
         {battery(85, true), battery(85, false), battery(85, true)},
         {0, 2}},
        {"unplug: below the limit while plugged re-arms",
         unplugOn,
         "unplug"_q,
         {battery(85, true), battery(70, true), battery(85, true)},
         {0, 2}},
        {"heat: 41, 41 fires on the second", {}, "batteryHeat"_q, {heat(41), heat(41)}, {1}},
        {"heat: 41, 40, 41 does not", {}, "batteryHeat"_q, {heat(41), heat(40), heat(41)}, {}},
        {"heat: 38 keeps silent, 36.9 re-arms",
         {},
         "batteryHeat"_q,
         {heat(41), heat(41), heat(38), heat(41), heat(41), heat(36.9), heat(41), heat(41)},
         {1, 7}},
        {"heat only while plugged in", {}, "batteryHeat"_q, {heat(45, false), heat(45, false)}, {}},
    };
    for (const Case& c : cases) {
        AlertEngine engine(c.settings);
        EXPECT_EQ(firings(engine, c.samples, c.id), c.expected) << c.name;
    }
}

// Covers what has to outlive a single sample: streaks while a rule is off, and fired marks when a
// limit moves. `AlertState` is written here as the length of the streak, then whether the rule has
// fired.
TEST(AlertEngineTest, SwitchedOffRulesKeepTheirStateAndSettingsChangesKeepStates) {
    AlertSettings off;
    off.memoryEnabled = false;
    AlertEngine engine;
    const auto critical = memory(MemoryPressure::critical);
    engine.evaluate(critical);
    engine.evaluate(critical);
    engine.setSettings(off);
    // With the rule off, this critical sample is not counted, but the two before it are not
    // forgotten either.
    engine.evaluate(critical);
    EXPECT_EQ(engine.state(AlertEngine::memory), (AlertState{2, false}));
    engine.setSettings({});
    // The count goes on from 2 to 3, so switching a rule off pauses it and does not reset it.
    engine.evaluate(critical);
    EXPECT_EQ(engine.state(AlertEngine::memory), (AlertState{3, false}));

    // A fired rule whose limit rises stays fired until its value passes the new re-arm limit.
    AlertEngine disks;
    // Disk space needs no streak: 5 GB is under the default limit of 10 and fires with the first
    // sample.
    EXPECT_EQ(disks.evaluate(disk(5)).size(), 1u);
    AlertSettings higher;
    higher.diskFreeGB = 50;
    disks.setSettings(higher);
    // 30 GB is below the new limit of 50, yet nothing comes, because the rule has already fired
    // and is not re-armed.
    EXPECT_TRUE(disks.evaluate(disk(30)).empty());
    // 51 is above the limit but still within the gap, so the rule stays fired; 52.5 below is far
    // enough.
    EXPECT_TRUE(disks.evaluate(disk(51)).empty());
    EXPECT_TRUE(disks.state(AlertEngine::disk).fired);
    disks.evaluate(disk(52.5));
    EXPECT_FALSE(disks.state(AlertEngine::disk).fired);

    // Several rules in one sample come in rule order.
    AlertEngine all;
    // Both values are past their limits and both rules fire with one sample, so the two alerts
    // come out of the same call.
    const auto alerts = all.evaluate({.freeDiskGB = 1, .batteryLevel = 3, .pluggedIn = false});
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].id, "disk"_q);
    EXPECT_EQ(alerts[1].id, "battery"_q);
}

// Numbers are cut and never rounded up: 9.5 GB reads as 9, 10.9% as 10 and 41.7 °C as 41. The
// processor text shows the limit from the settings, 80.5 cut to 80, and not the value of 99 passed
// in.
TEST(AlertEngineTest, TextsCutNumbersToWholeOnesInEveryLanguage) {
    AlertSettings settings;
    settings.cpuThreshold = 80.5;
    struct Case {
        Rule rule;
        double value;
        const char* english;
        const char* portuguese;
        const char* spanish;
        const char* symbol;
    };
    const std::vector<Case> cases{
        {AlertEngine::cpu, 99, "Above 80% for 15 minutes. Check Performance to see which app.",
         "Acima de 80% por 15 minutos. Veja em Desempenho qual app é.",
         "Por encima del 80% durante 15 minutos. Mira en Rendimiento qué app es.", "cpu"},
        {AlertEngine::memory, 0, "Your computer is running short of memory. Closing something would help.",
         "Seu computador está ficando sem memória. Fechar algo ajudaria.",
         "Tu ordenador se está quedando sin memoria. Cerrar algo ayudaría.", "memorychip"},
        {AlertEngine::disk, 9.5, "9 GB free. Deleting what you don't use helps you get space back.",
         "9 GB livres. Apagar o que você não usa ajuda a recuperar espaço.",
         "9 GB libres. Borrar lo que no usas te ayuda a recuperar espacio.", "internaldrive"},
        {AlertEngine::thermal, 3, "The processor has started throttling to cool down.",
         "O processador começou a reduzir a velocidade para esfriar.",
         "El procesador ha empezado a bajar el ritmo para enfriarse.", "thermometer.high"},
        {AlertEngine::battery, 10.9, "10% left.", "Restam 10%.", "Queda un 10%.", "battery.25"},
        {AlertEngine::unplug, 80.2, "The battery is at 80%. Unplugging now helps it last longer.",
         "A bateria está em 80%. Desconectar agora ajuda a durar mais.",
         "La batería está al 80%. Desenchufar ahora ayuda a que dure más.", "powerplug"},
        {AlertEngine::batteryHeat, 41.7,
         "It's at 41 °C while plugged in. Unplugging for a while helps it last longer.",
         "Está a 41 °C enquanto carrega. Desconectar por um tempo ajuda a durar mais.",
         "Está a 41 °C mientras está enchufada. Desenchufar un rato ayuda a que dure más.",
         "thermometer.high"},
    };
    for (const auto& [language, column] : std::vector<std::pair<AppLanguage, int>>{
             {AppLanguage::english, 0}, {AppLanguage::portuguese, 1}, {AppLanguage::spanish, 2}}) {
        // `alert` is given no language, so this object has to stay alive while the cases run.
        const Language texts(language);
        for (const Case& c : cases) {
            const PerformanceAlert alert = AlertEngine::alert(c.rule, settings, c.value);
            const char* body = column == 0 ? c.english : column == 1 ? c.portuguese : c.spanish;
            // The expected texts hold accents and a degree sign, so they have to be read as UTF-8.
            EXPECT_EQ(alert.body, QString::fromUtf8(body)) << c.symbol;
            EXPECT_EQ(alert.symbol, QString::fromUtf8(c.symbol));
            EXPECT_FALSE(alert.title.isEmpty());
            EXPECT_FALSE(alert.title.contains("Mac"_q) || alert.body.contains("Mac"_q));
        }
    }
    // The objects made in the loop are gone by now, so English has to be set again for the checks
    // that follow.
    const Language english(AppLanguage::english);
    EXPECT_EQ(AlertEngine::alert(AlertEngine::thermal, settings, 3).title, "Your computer is heating up"_q);
    EXPECT_EQ(AlertEngine::alert(AlertEngine::battery, settings, 10).title, "Low battery"_q);
    // A threshold far past any number a text can hold saturates.
    settings.cpuThreshold = 1e300;
    EXPECT_EQ(AlertEngine::alert(AlertEngine::cpu, settings, 0).body,
              "Above 9223372036854775807% for 15 minutes. Check Performance to see which app."_q);
}

// Reading stored settings must never fail as a whole: a value that is no dictionary gives the
// defaults, and within a dictionary one bad entry costs only its own field.
TEST(AlertSettingsTest, StoredDictionaryFieldByField) {
    EXPECT_EQ(AlertSettings::fromJson(nlohmann::json()), AlertSettings());
    EXPECT_EQ(AlertSettings::fromJson(nlohmann::json::array({1, 2})), AlertSettings());

    // Text in place of a number, a number in place of a switch, null, NaN and infinity are all
    // passed over, and the unknown `other` is ignored. The whole number 25 is good enough for a
    // limit in GB.
    nlohmann::json stored = {{"cpu", false},         {"cpuThreshold", "90"},  {"memory", 1},
                             {"disk", false},        {"diskFreeGB", 25},      {"thermal", "no"},
                             {"battery", nullptr},   {"batteryPercent", nan}, {"unplug", true},
                             {"unplugPercent", inf}, {"batteryHeat", false},  {"other", 3}};
    // Starts from the defaults and changes only the five fields whose stored values can be used;
    // every other field has to match its default.
    AlertSettings expected;
    expected.cpuEnabled = false;
    expected.diskEnabled = false;
    expected.diskFreeGB = 25;
    expected.unplugEnabled = true;
    expected.batteryHeatEnabled = false;
    EXPECT_EQ(AlertSettings::fromJson(stored), expected);

    Defaults defaults;
    expected.save(defaults);
    const auto written = defaults.object(QString::fromUtf8(AlertSettings::key));
    ASSERT_TRUE(written);
    // Saving writes all the fields, seven switches and four numbers, including those still at
    // their defaults.
    EXPECT_EQ(written->size(), 11u);
    EXPECT_EQ(AlertSettings::load(defaults), expected);
    // A huge but finite number is kept: the texts saturate it.
    defaults.set(QString::fromUtf8(AlertSettings::key), nlohmann::json::parse(R"({"cpuThreshold": 1e300})"));
    EXPECT_EQ(AlertSettings::load(defaults).cpuThreshold, 1e300);
}

TEST(AlertSettingsTest, WholeNumbersSaturate) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    for (const auto& [value, expected] :
         std::vector<std::pair<double, std::int64_t>>{{80.5, 80},
                                                      {10.9, 10},
                                                      {-0.5, 0},
                                                      {-7.9, -7},
                                                      {1e300, max},
                                                      {-1e300, min},
                                                      {inf, max},
                                                      {-inf, min},
                                                      {nan, 0},
                                                      {9223372036854775807.0, max}})
        EXPECT_EQ(AlertSettings::wholeNumber(value), expected) << value;
}

} // namespace
} // namespace kuvo
