/*
 * Edits a JSON settings file that other programs also write, putting in or taking out this
 * application's hook entries and leaving the rest alone. An update reads the file, parses it,
 * passes the object to a transform (installing or removing), checks that the file is still the
 * same, backs it up and writes it. The transforms are pure functions from settings to settings, so
 * the retry loop can run them again on newer content. Status queries use the same reader, parser
 * and entry test as the edits, so both agree on which entries are ours.
 */
#include "Features/Notch/Agents/AgentHookInstaller.h"

#include "Base/AtomicFile.h"
#include "Base/BoundedFile.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Features/Notch/Agents/SettingsLock.h"
#include "Support/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace kuvo::AgentHookInstaller {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 6> statusEvents = {
    "SessionStart", "UserPromptSubmit", "PreToolUse", "Notification", "Stop", "SessionEnd"};

std::error_code lastError() {
    return {errno, std::generic_category()};
}

Error failing(Failure failure) {
    return Error{failure, {}, {}};
}

// A system error leaves `failure` empty; message() looks at `failure` first and falls back to the
// code's own text.
Error failing(std::error_code code) {
    return Error{std::nullopt, code, {}};
}

// Gives "/a" for "/a/b.json", "/" for "/b.json" and "." for a bare "b.json", so the result can
// always take a "/name" behind it.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Raw bytes, or nothing on any error.
std::optional<std::string> rawBytes(const std::string& path) {
    // The reason is dropped because the caller only compares bytes: a file that was there and has
    // since become unreadable differs from the earlier read, and the next attempt reports why.
    std::optional<Failure> ignored;
    return readData(path, ignored);
}

// The settings as an object: an empty file holds none yet. Nothing for text that is no JSON object or
// nests deeper than any settings do.
std::optional<Settings> parsed(const std::optional<std::string>& bytes) {
    if (!bytes || bytes->empty()) return Settings::object();
    // Depth is checked on the raw bytes first, since later steps such as dump and comparison
    // recurse through the value.
    if (BoundedFile::nestedDeeperThan(*bytes)) return std::nullopt;
    // With no callback and exceptions off, bad text yields a discarded value, which is not an
    // object and so fails the next test.
    Settings settings = Settings::parse(*bytes, nullptr, false);
    if (!settings.is_object()) return std::nullopt;
    return settings;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    // lstat looks at the name itself, so a dangling link counts as present.
    return ::lstat(path.c_str(), &info) == 0;
}

// The copy from before the first edit is written once; the last three versions rotate. The newest copy is
// made complete before any older one moves, so a failed write loses no backup.
std::error_code backUp(const std::optional<std::string>& bytes, const std::string& next) {
    if (!bytes) return {};
    const std::string first = backupPath(next, std::nullopt);
    if (!fileExists(first)) AtomicFile::write(first, *bytes);
    const std::string staged = backupPath(next, 1) + ".new";
    if (const auto written = AtomicFile::write(staged, *bytes); !written) return written.code();
    // Oldest first: with copies A, B, C as 1, 2, 3 and a new D, B replaces C, A becomes 2 and D
    // becomes 1. In the other order A would overwrite B before B had moved.
    if (fileExists(backupPath(next, 2))) ::rename(backupPath(next, 2).c_str(), backupPath(next, 3).c_str());
    if (fileExists(backupPath(next, 1))) ::rename(backupPath(next, 1).c_str(), backupPath(next, 2).c_str());
    if (::rename(staged.c_str(), backupPath(next, 1).c_str()) != 0) {
        // Taken before unlink, which may set errno itself.
        const auto error = lastError();
        ::unlink(staged.c_str());
        return error;
    }
    return {};
}

// Recognises our entries by shape, not by an exact path: a command whose last path component is
// executableName and a list of string arguments containing hookArgument. Copies in other folders
// therefore match too, while the same program started without that argument does not.
bool isOwnEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return false;
    const auto command = entry.find("command");
    const auto args = entry.find("args");
    if (command == entry.end() || !command->is_string() || args == entry.end() || !args->is_array())
        return false;
    if (!command->get<std::string>().ends_with(std::string("/") + executableName)) return false;
    bool hook = false;
    for (const auto& arg : *args) {
        // A non-string argument disqualifies the entry even when the hook argument came before it,
        // so the loop always looks at the whole list.
        if (!arg.is_string()) return false;
        hook = hook || arg.get<std::string>() == hookArgument;
    }
    return hook;
}

// Walks event, group and entry, skipping any value of another shape on the way, and stops at the
// first own entry the predicate accepts. The predicate only sees entries that passed isOwnEntry.
template <typename Predicate> bool anyEntry(const Settings& settings, Predicate predicate) {
    const auto hooks = settings.find("hooks");
    if (hooks == settings.end() || !hooks->is_object()) return false;
    for (const auto& [event, groups] : hooks->items()) {
        if (!groups.is_array()) continue;
        for (const auto& group : groups) {
            if (!group.is_object()) continue;
            const auto entries = group.find("hooks");
            if (entries == group.end() || !entries->is_array()) continue;
            for (const auto& entry : *entries)
                if (isOwnEntry(entry) && predicate(entry)) return true;
        }
    }
    return false;
}

nlohmann::json hookEntry(const std::string& executable, bool permission) {
    nlohmann::json entry = {{"type", "command"}, {"command", executable}, {"args", {hookArgument}}};
    // The permission entry is not async, because its result is an answer the agent has to wait
    // for; hence also the longer timeout, 600 against 10.
    if (permission) {
        entry["timeout"] = 600;
    } else {
        entry["async"] = true;
        entry["timeout"] = 10;
    }
    return entry;
}

// Appends our group behind whatever other programs keep for the event; false when the event's value is
// not a list (null holds nothing and counts as absent).
bool add(nlohmann::json& hooks, const char* event, bool matcher, const nlohmann::json& entry) {
    nlohmann::json group = {{"hooks", nlohmann::json::array({entry})}};
    if (matcher) group["matcher"] = "*";
    // On a missing key operator[] inserts null, so an absent event and an explicit null go the
    // same way.
    auto& groups = hooks[event];
    if (groups.is_null()) groups = nlohmann::json::array();
    if (!groups.is_array()) return false;
    groups.push_back(std::move(group));
    return true;
}

} // namespace

std::string settingsPath() {
    return AgentPaths::home() + "/.claude/settings.json";
}

std::optional<std::string> currentExecutable() {
    std::array<char, 4096> buffer{};
    // readlink writes no terminating zero, so the returned length bounds the string.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// No bytes has two meanings: with `failure` empty there is no file, which callers treat as empty
// settings; with it set, the read failed. Callers must look at `failure` before the result. It is
// reset on entry, so one variable can serve a whole loop.
std::optional<std::string> readData(const std::string& path, std::optional<Failure>& failure) {
    failure.reset();
    // Never waits and never fills memory: a FIFO or a device (a link to /dev/zero) is unreadable.
    BoundedFile::Result file = BoundedFile::read(path, settingsSizeLimit);
    if (file.error == ENOENT) {
        struct stat info {};
        // A link with a missing target also reports ENOENT; lstat tells it from a name that is not
        // there at all.
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) failure = Failure::brokenLink;
        return std::nullopt;
    }
    if (!file.ok()) {
        failure = Failure::unreadable;
        return std::nullopt;
    }
    return std::move(file.bytes);
}

// The lock keeps apart the writers that take it, and the byte comparison before the write catches
// programs that know nothing of the lock.
Result updateSettings(const std::string& path, double lockTimeout, const std::function<void()>& afterRead,
                      const Transform& transform) {
    std::optional<Failure> failure;
    // This early read turns away an unreadable file or a broken link before any folder is created.
    readData(path, failure);
    if (failure) return failing(*failure);
    std::error_code error;
    // Links are resolved so that the write goes to the file behind a link and the link itself
    // stays.
    const std::string target = fs::weakly_canonical(path, error).string();
    if (error) return failing(error);
    // The lock and the backups lie beside `path`, the settings beside `target`; with a link these
    // can be two folders.
    fs::create_directories(folderOf(path), error);
    if (error) return failing(error);
    fs::create_directories(folderOf(target), error);
    if (error) return failing(error);

    auto lock = SettingsLock::take(folderOf(path) + "/settings.json.kuvo-control.lock", lockTimeout);
    if (!lock) return failing(Failure::busy);

    // Each attempt starts again from fresh bytes, so the transform also sees what another program
    // just wrote. After a third mismatch nothing has been written and the caller gets `changing`.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto bytes = readData(target, failure);
        if (failure) return failing(*failure);
        const std::optional<Settings> read = parsed(bytes);
        if (!read) return failing(Failure::unreadable);
        const Settings& settings = *read;
        const Edited edited = transform(settings);
        if (const auto* foreign = std::get_if<Foreign>(&edited))
            return Error{Failure::foreign, {}, foreign->key};
        std::string text;
        // dump throws on a string that is not UTF-8, which an executable path may be.
        try {
            text = std::get<Settings>(edited).dump(2);
        } catch (const nlohmann::json::exception&) {
            return failing(std::make_error_code(std::errc::invalid_argument));
        }
        // Same content in another layout counts as no change: the file keeps its owner's formatting.
        if (bytes && (text == *bytes || std::get<Settings>(edited) == settings)) return std::nullopt;
        if (afterRead) afterRead();
        if (rawBytes(target) != bytes) continue;

        // Backed up before the write, so a failed backup stops the edit with the settings
        // unchanged.
        if (const auto backupError = backUp(bytes, path)) return failing(backupError);
        // The file keeps the permissions it had; a new one is owner-only.
        if (const auto written = AtomicFile::write(target, text, {.mode = 0600, .keepMode = true}); !written)
            return failing(written.code());
        return std::nullopt;
    }
    return failing(Failure::changing);
}

// Empty containers go as well: a group left without entries, an event left without groups, and
// finally "hooks" itself. Settings whose only hook is ours under "Stop" lose the whole "hooks"
// key. A group shared with other programs keeps their entries and its other keys, such as the
// matcher.
Settings removing(const Settings& settings) {
    const auto hooksIt = settings.find("hooks");
    if (hooksIt == settings.end() || !hooksIt->is_object()) return settings;
    Settings result = settings;
    Settings hooks = *hooksIt;
    // Iterates over the original while `hooks`, a copy, is changed, so erasing an event does not
    // disturb the loop.
    for (auto& [event, groups] : hooksIt->items()) {
        if (!groups.is_array()) continue;
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& group : groups) {
            const auto entries = group.is_object() ? group.find("hooks") : group.end();
            if (!group.is_object() || entries == group.end() || !entries->is_array()) {
                kept.push_back(group);
                continue;
            }
            nlohmann::json remaining = nlohmann::json::array();
            for (const auto& entry : *entries)
                if (!isOwnEntry(entry)) remaining.push_back(entry);
            // Equal sizes mean none of the entries were ours; a group whose list was empty from
            // the start is kept this way too.
            if (remaining.size() == entries->size()) {
                kept.push_back(group);
            } else if (!remaining.empty()) {
                nlohmann::json changed = group;
                changed["hooks"] = std::move(remaining);
                kept.push_back(std::move(changed));
            }
        }
        if (kept.empty())
            hooks.erase(event);
        else
            hooks[event] = std::move(kept);
    }
    if (hooks.empty())
        result.erase("hooks");
    else
        result["hooks"] = std::move(hooks);
    return result;
}

// Removing first makes the edit repeatable: a second run adds no duplicates, a new path replaces
// the old one, and with approvals off an earlier PermissionRequest entry disappears.
Edited installing(const Settings& settings, const std::string& executable, bool approvals) {
    Settings result = removing(settings);
    nlohmann::json hooks = result.contains("hooks") ? result["hooks"] : Settings();
    if (hooks.is_null()) hooks = Settings::object();
    if (!hooks.is_object()) return Foreign{"hooks"};
    for (const char* event : statusEvents)
        if (!add(hooks, event, std::string_view(event) == "PreToolUse", hookEntry(executable, false)))
            return Foreign{std::string("hooks.") + event};
    if (approvals && !add(hooks, "PermissionRequest", true, hookEntry(executable, true)))
        return Foreign{"hooks.PermissionRequest"};
    result["hooks"] = std::move(hooks);
    return result;
}

bool hasOwnEntries(const Settings& settings) {
    return anyEntry(settings, [](const nlohmann::json&) { return true; });
}

bool isInstalled(const Settings& settings, const std::string& executable) {
    // operator[] on a const object needs the key to exist, which isOwnEntry has already checked.
    return anyEntry(settings, [&](const nlohmann::json& entry) { return entry["command"] == executable; });
}

// An unreadable or unparsable file gives the default state, neither installed nor moved.
ConnectionState readConnectionState(const std::string& path, const std::optional<std::string>& executable) {
    std::optional<Failure> failure;
    const auto bytes = readData(path, failure);
    if (failure) return {};
    const std::optional<Settings> settings = parsed(bytes);
    if (!settings) return {};
    // Another copy's entries are that copy's to rewrite, unless its program is no longer there.
    std::set<std::string> commands;
    // Returning false keeps the walk going to the end, so every own command is collected.
    anyEntry(*settings, [&](const nlohmann::json& entry) {
        commands.insert(entry.at("command").get<std::string>());
        return false;
    });
    // Only a missing path counts as gone. Another error, such as a denied folder, leaves open
    // whether the program is there, so it counts as present.
    const auto gone = [](const std::string& program) {
        struct stat info {};
        return ::stat(program.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
    };
    // With entries for /a and /b and this copy in /c, `moved` needs both programs gone. The empty
    // check matters because all_of is true for an empty set.
    const bool moved = executable && !commands.empty() && !commands.contains(*executable) &&
                       std::ranges::all_of(commands, gone);
    return {!commands.empty(), moved};
}

bool connectionState(const std::string& path) {
    return readConnectionState(path, currentExecutable()).installed;
}

std::optional<QString> locationProblem(const std::string& executable) {
    // Normalised by text first, so that "/home/u/../../tmp/x" is tested as "/tmp/x".
    const std::string path = fs::path(executable).lexically_normal().string();
    if (path.starts_with("/Volumes/"))
        return T("Kuvo Control is running from the install disk. Copy it to a folder of your own and open it "
                 "from there to connect.");
    if (path.find("/AppTranslocation/") != std::string::npos)
        return T("Kuvo Control is running from a temporary copy. Move it to a folder of your own and open it "
                 "again to connect.");
    // Anyone could put another program at such a path, and it would then run in every agent session.
    bool shared = false;
    for (const char* prefix : {"/tmp/", "/var/tmp/", "/dev/shm/"})
        shared = shared || path.starts_with(prefix);
    shared = shared || path.find("/.mount_") != std::string::npos;
    struct stat info {};
    // Write permission for others on the program's folder also marks it as shared; if stat fails,
    // this test adds nothing.
    if (!shared && ::stat(folderOf(path).c_str(), &info) == 0) shared = (info.st_mode & S_IWOTH) != 0;
    if (shared)
        return T("Kuvo Control is running from a temporary or shared folder. Move it to a folder of your own "
                 "and open "
                 "it from there to connect.");
    return std::nullopt;
}

// Without a generation this names the copy from before the first edit; generation 2 adds ".2" to
// that name. Only the folder of `next` is used.
std::string backupPath(const std::string& next, std::optional<int> generation) {
    std::string path = folderOf(next) + "/settings.json.kuvo-control.bak";
    // Appended piece by piece: GCC 12 misreads a prepend onto a temporary ("." + …) as an overflow.
    if (generation) path.append(".").append(std::to_string(*generation));
    return path;
}

QString message(const Error& error) {
    if (error.failure) {
        switch (*error.failure) {
        case Failure::busy:
            return T("Another copy of Kuvo Control is writing to ~/.claude/settings.json. Try again.");
        case Failure::changing:
            return T("~/.claude/settings.json changed while saving. It was left untouched; try again.");
        case Failure::brokenLink:
            return T(
                "~/.claude/settings.json is a link to a file that doesn't exist. It was left untouched.");
        case Failure::unreadable:
            return T(
                "Couldn't read ~/.claude/settings.json (no permission, or it isn't valid JSON). It was left "
                "untouched.");
        case Failure::foreign:
            return T("Kuvo Control doesn't understand \"%@\" in ~/.claude/settings.json; another program may "
                     "manage "
                     "it. It was left untouched.",
                     QString::fromStdString(error.key));
        }
    }
    return QString::fromStdString(error.system.message());
}

} // namespace kuvo::AgentHookInstaller
