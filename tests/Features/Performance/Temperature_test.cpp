// Sensor names from the hardware-monitoring tree, the condensed figures, and the thermal state made from
// the processors' limits and throttle counts.

#include "Features/Performance/MemorySample.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Features/Performance/Temperature.h"
#include "Features/Performance/TemperatureSensors.h"
#include "Features/Performance/ThermalStateTracker.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using performance::operator""_q;
using performance::fixture;
using performance::Tree;
using Raw = Temperature::RawReading;
using Sensor = Temperature::Sensor;

// One pass over a whole fixture tree: the raw list from readAll() is checked first and then
// condensed by Temperature::reading(), so a wrong sensor name here also shows up as a wrong figure
// further down.
TEST(TemperatureSensorsTest, HybridLaptopSensorsAreNamedByKind) {
    const TemperatureSensors sensors{SystemFiles(fixture("hybrid-laptop"))};
    EXPECT_TRUE(sensors.available());
    const auto readings = sensors.readAll();
    // Order matters, because the vectors are compared element by element. Processor and drive
    // chips get the short prefixes "CPU" and "SSD", other chips keep their own name before the
    // label, and the battery comes last.
    const std::vector<Raw> expected{
        {"acpitz temp1"_q, 48.0},  {"CPU Package id 0"_q, 61.0}, {"CPU Core 0"_q, 55.0},
        {"CPU Core 4"_q, 58.0},    {"CPU Core 8"_q, 52.0},       {"SSD Composite"_q, 41.85},
        {"SSD Sensor 1"_q, 45.85}, {"amdgpu edge"_q, 47.0},      {"Battery"_q, 31.6},
    };
    EXPECT_EQ(readings, expected); // an input at 0 °C and the peripheral's battery are left out

    const Temperature::Reading reading = Temperature::reading(readings);
    // Mean of the four CPU readings: (61 + 55 + 58 + 52) / 4 = 56.5. The acpitz and amdgpu values
    // are not part of it; with those two counted it would be 321 / 6 = 53.5.
    EXPECT_DOUBLE_EQ(*reading.soc, 56.5);
    EXPECT_EQ(reading.socMax, 61.0);
    EXPECT_EQ(reading.ssd, 45.85); // the hottest drive sensor
    EXPECT_EQ(reading.battery, 31.6);
    ASSERT_EQ(reading.sensors.size(), 9u);
    // The condensed list runs from hottest to coolest, unlike the raw list, which starts with
    // acpitz at 48.
    EXPECT_EQ(reading.sensors.front(), (Sensor{"CPU Package id 0"_q, 61.0}));
    EXPECT_EQ(reading.sensors.back(), (Sensor{"Battery"_q, 31.6}));

    // The counts are summed over the processors: 0+1+2+3+4+5 = 15 for the cores and 6 × 3 = 18 for
    // the package, together 33.
    EXPECT_EQ(sensors.throttleEvents(), 33u); // core counts 0…5 and six package counts of 3
}

TEST(TemperatureSensorsTest, DesktopProcessorOnlyAndEmptyMachine) {
    const TemperatureSensors desktop{SystemFiles(fixture("desktop"))};
    const auto reading = Temperature::reading(desktop.readAll());
    EXPECT_DOUBLE_EQ(*reading.soc, (45.25 + 43.0) / 2);
    // A missing drive or battery must stay without a value; a made-up 0 would look like a real
    // temperature.
    EXPECT_FALSE(reading.ssd);
    EXPECT_FALSE(reading.battery);
    EXPECT_FALSE(desktop.throttleEvents());

    // A tree with no files at all is a valid machine: nothing is available, and the reading is an
    // empty list, not an error.
    const Tree empty;
    const TemperatureSensors none{SystemFiles(empty.root())};
    EXPECT_FALSE(none.available());
    EXPECT_TRUE(none.readAll().empty());

    // A battery temperature alone is enough to count as available, with no hwmon folder present.
    // The kernel gives this file in tenths of a degree, so 305 stands for 30.5 °C.
    const Tree battery;
    battery.write("sys/class/power_supply/BAT1/temp", "305\n");
    EXPECT_TRUE(TemperatureSensors(SystemFiles(battery.root())).available());
}

TEST(TemperatureSensorsTest, UnlabelledAndDamagedInputs) {
    const Tree tree;
    // With no label file, the input's own file name, "temp1", takes the label's place. Values are
    // in thousandths of a degree, so 38000 becomes 38.0.
    tree.write("sys/class/hwmon/hwmon0/name", "drivetemp\n");
    tree.write("sys/class/hwmon/hwmon0/temp1_input", "38000\n");
    tree.write("sys/class/hwmon/hwmon1/temp2_input", "50000\n"); // a chip without a name
    // From here on no input may yield a row: text, an empty file, a value below zero, and a file
    // name with no number between "temp" and "_input". One bad file must not cost the chip its
    // good temp2.
    tree.write("sys/class/hwmon/hwmon1/temp3_input", "warm\n");
    tree.write("sys/class/hwmon/hwmon1/temp4_input", "");
    tree.write("sys/class/hwmon/hwmon1/temp5_input", "-4000\n");
    tree.write("sys/class/hwmon/hwmon1/temp_input", "1\n");
    const auto readings = TemperatureSensors(SystemFiles(tree.root())).readAll();
    EXPECT_EQ(readings, (std::vector<Raw>{{"SSD temp1"_q, 38.0}, {"? temp2"_q, 50.0}}));
}

TEST(TemperatureTest, DeduplicationAndReadingEdges) {
    // Two services with one name keep the larger; 1 and 150 are dropped; equal values by name.
    EXPECT_EQ(Temperature::deduplicate({{"A"_q, 45.2},
                                        {"A"_q, 47.9},
                                        {"B"_q, 1.0},
                                        {"C"_q, 150.0},
                                        {"D"_q, 0.4},
                                        {"F"_q, 30.0},
                                        {"E"_q, 30.0}}),
              (std::vector<Sensor>{{"A"_q, 47.9}, {"E"_q, 30.0}, {"F"_q, 30.0}}));
    // With nothing in range the result is no value, which also avoids dividing by a count of zero.
    EXPECT_EQ(Temperature::average({}), std::nullopt);
    EXPECT_EQ(Temperature::average({1.0, 150.0}), std::nullopt);
    // 200 is left out of both the sum and the count: (40 + 50) / 2 = 45, where counting it only in
    // the divisor would give 30.
    EXPECT_EQ(Temperature::average({40.0, 50.0, 200.0}), 45.0);
    // "?" merges into one.
    EXPECT_EQ(Temperature::deduplicate({{"?"_q, 30.0}, {"?"_q, 33.0}}), (std::vector<Sensor>{{"?"_q, 33.0}}));

    // The hottest entry is the one that must not count: with "SOC tcal" taken as a processor
    // sensor, the mean would be 65 and the maximum 70.
    const auto reading = Temperature::reading({{"SOC tcal"_q, 70.0},
                                               {"CPU Die"_q, 60.0},
                                               {"NAND CH0"_q, 40.0},
                                               {"SSD 2"_q, 44.0},
                                               {"gas gauge battery"_q, 35.0},
                                               {"Battery 2"_q, 36.0}});
    EXPECT_EQ(reading.soc, 60.0); // tcal is not a processor sensor; capitals are
    EXPECT_EQ(reading.socMax, 60.0);
    EXPECT_EQ(reading.ssd, 44.0);
    EXPECT_EQ(reading.battery, 36.0);

    // Each figure is condensed on its own, so a missing processor leaves the drive and battery
    // figures intact.
    const auto noProcessor = Temperature::reading({{"SSD Composite"_q, 41.0}, {"Battery"_q, 30.0}});
    EXPECT_FALSE(noProcessor.soc);
    EXPECT_FALSE(noProcessor.socMax);
    EXPECT_EQ(noProcessor.ssd, 41.0);
    EXPECT_EQ(noProcessor.battery, 30.0);
}

TEST(ThermalStateTrackerTest, LimitsAndThrottlingMakeTheState) {
    using Input = TemperatureSensors::Input;
    // The limits stay fixed at 90 for the maximum and 100 for the critical point, so only the
    // value passed in moves the state.
    const auto cpu = [](double value) { return Input{"CPU Core 0"_q, value, true, 90.0, 100.0}; };
    // At 120 the drive is past both of its own limits, so it would give the critical state if the
    // tracker looked at it.
    const Input hotDrive{"SSD Composite"_q, 120.0, false, 70.0, 80.0};
    struct Step {
        std::vector<Input> sensors;
        std::optional<std::uint64_t> throttle;
        ThermalState expected;
    };
    // The steps share one tracker and build on each other, so they can't be reordered. At 95 the
    // temperature alone would give fair, and the rise from 12 to 13 lifts it to serious. In the
    // last step, a remembered 4 would make 9 look like five new throttle events; the reading
    // without a count in between has cleared it.
    const std::vector<Step> steps{
        {{cpu(60)}, 10, ThermalState::nominal}, // the first count is a baseline
        {{cpu(60)}, 10, ThermalState::nominal},
        {{cpu(60)}, 12, ThermalState::serious}, // throttled since the last reading
        {{cpu(60)}, 12, ThermalState::nominal},
        {{cpu(90)}, 12, ThermalState::fair}, // at its maximum
        {{cpu(95)}, 13, ThermalState::serious},
        {{cpu(100)}, 13, ThermalState::critical}, // at its critical limit
        {{cpu(60)}, 4, ThermalState::nominal},    // fewer counters: a new baseline
        {{hotDrive}, 4, ThermalState::nominal},   // only processor sensors count
        {{}, std::nullopt, ThermalState::nominal},
        {{}, 9, ThermalState::nominal}, // no count in between: a baseline again
    };
    ThermalStateTracker tracker;
    // A failed step does not end the loop, so the index in the message tells which step went
    // wrong.
    for (std::size_t index = 0; index < steps.size(); ++index)
        EXPECT_EQ(tracker.next(steps[index].sensors, steps[index].throttle), steps[index].expected) << index;
}

TEST(TemperatureTest, TitlesAreLookedUpUnderTheirKeys) {
    const performance::Language english(AppLanguage::english);
    EXPECT_EQ(Temperature::thermalTitle(ThermalState::fair), "Fair"_q);
    EXPECT_EQ(Temperature::thermalTitle(ThermalState::critical), "Critical"_q);
    EXPECT_EQ(MemoryPressures::title(MemoryPressure::normal), "Normal"_q);
    // The English object is still alive here, so the lookups below show that the language set last
    // wins and that titles are looked up at each call.
    const performance::Language spanish(AppLanguage::spanish);
    EXPECT_EQ(Temperature::thermalTitle(ThermalState::fair), "Aceptable"_q);
    EXPECT_EQ(Temperature::thermalTitle(ThermalState::serious), "Grave"_q);
    // English has one word for both, but Spanish needs "Crítica" for memory pressure and "Crítico"
    // for the thermal state, so the two titles can't share a key.
    EXPECT_EQ(MemoryPressures::title(MemoryPressure::critical), "Crítica"_q);
    EXPECT_EQ(Temperature::thermalTitle(ThermalState::critical), "Crítico"_q);
}

} // namespace
} // namespace kuvo
