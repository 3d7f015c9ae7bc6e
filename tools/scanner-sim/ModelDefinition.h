// What a simulated scanner model supports: the commands of a model definition
// file (name, control type, allowed values, default), found through the
// catalogue or given directly, and the checks a scanner makes on a value.
// Read once at start-up; const afterwards, shared by every simulated unit.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovarin::sim {

struct CommandDefinition {
    std::string name;
    std::string controlType;
    std::string settingsList;
    std::string minimum;
    std::string maximum;
    std::string defaultValue;
    std::string cmdGetLen;
};

// One model of devicesinfo.xml.
struct CatalogueModel {
    std::string key;
    std::string name;
    std::string link;
};

// Reads the models of a catalogue file; empty with a message on failure.
std::vector<CatalogueModel> ReadCatalogue(const std::filesystem::path& file, std::string& error);

class ModelDefinition {
public:
    // Reads a model definition file; nothing with a message naming the file
    // on failure.
    static std::optional<ModelDefinition> Load(const std::filesystem::path& file,
                                               std::string& error);
    // Parses definition text (used for the built-in fallback model).
    static std::optional<ModelDefinition> Parse(const std::string& xml, std::string& error);
    // A small model used when no catalogue can be found.
    static ModelDefinition BuiltIn();

    // Code identifiers: the commands named by the lists of "CODEID" settings,
    // with the code each starts with (from pageinfo.xml when it names one).
    void AddCodeIdentifiers(const std::filesystem::path& pageInfo);

    // Adds a command; a later command of a name already known is ignored.
    void Add(const CommandDefinition& command);

    const std::vector<CommandDefinition>& Commands() const { return m_commands; }
    const CommandDefinition* Find(const std::string& name) const;
    bool HasType(const std::string& controlType) const;

    // Code identifier commands (name -> default code), in list order.
    const std::vector<std::pair<std::string, std::string>>& CodeIdentifiers() const {
        return m_codeIds;
    }
    bool IsCodeIdentifier(const std::string& name) const;

    // Whether "@*", "@&" and "@^" list the command (pseudo-commands and
    // window-only rows are not device commands).
    static bool IsListed(const CommandDefinition& command);

    // The answer to "^": "lo-hi", "a|b|c" or "lo-hi_a|b".
    static std::string AllowedValuesText(const CommandDefinition& command);
    // Whether a scanner accepts value for the command.
    static bool Accepts(const CommandDefinition& command, const std::string& value);

    std::string source;

private:
    std::vector<CommandDefinition> m_commands;
    std::map<std::string, std::size_t> m_index;
    std::vector<std::pair<std::string, std::string>> m_codeIds;
};

// Decimal integer text (optional "-", digits); nothing otherwise.
std::optional<long long> ParseDecimal(const std::string& text);

// The line speed a "232BAD" value selects (0 when it names none).
int BaudForSetting(const std::string& value);
// The "232BAD" value that selects a line speed (the speed itself when no
// code stands for it).
std::string SettingForBaud(int baud);

} // namespace tovarin::sim
