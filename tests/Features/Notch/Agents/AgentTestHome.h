#pragma once

#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

namespace kuvo {

// Points HOME and XDG_DATA_HOME at a fresh temporary folder for one test, and back afterwards.
class AgentTestHome {
public:
    explicit AgentTestHome(const QString& nameTemplate = QString())
        : dir_(nameTemplate.isEmpty() ? QTemporaryDir() : QTemporaryDir(nameTemplate)) {
        save("HOME", home_);
        save("XDG_DATA_HOME", data_);
        setenv("HOME", path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }
    ~AgentTestHome() {
        restore("HOME", home_);
        restore("XDG_DATA_HOME", data_);
    }
    AgentTestHome(const AgentTestHome&) = delete;
    AgentTestHome& operator=(const AgentTestHome&) = delete;

    std::string path() const { return dir_.path().toStdString(); }

private:
    static void save(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name)) slot = value;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }

    QTemporaryDir dir_;
    std::optional<std::string> home_;
    std::optional<std::string> data_;
};

} // namespace kuvo
