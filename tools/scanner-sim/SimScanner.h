// One simulated scanner's command handling: its current, stored and user
// default values, its data formats and identity, and the table of commands it
// understands. Takes a request frame, answers with a reply frame. Owned by one
// simulated unit; single-threaded.
#pragma once

#include "DataFormats.h"
#include "DeviceSyntax.h"
#include "ModelDefinition.h"
#include "dataformat/DataFormatInterpreter.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovarin::sim {

struct Identity {
    std::string product;
    std::string serial;
    std::string firmware;
};

// The values a scanner holds in one of its memories.
struct ScannerMemory {
    std::map<std::string, std::string> values;
    DataFormats formats;
    bool operator==(const ScannerMemory&) const = default;
};

class SimScanner {
public:
    SimScanner(std::shared_ptr<const ModelDefinition> model, Identity identity,
               std::size_t bufferSize);

    struct Outcome {
        bool answered = false;      // false: the frame is not for this scanner (no reply)
        std::string reply;          // the reply frame
        int newBaud = 0;            // non-zero: the line speed changes after the reply
        bool memoryChanged = false; // stored values or user defaults changed
    };
    Outcome Handle(const RequestFrame& frame);
    // A reply that refuses every command of the frame with one status.
    std::string Refuse(const RequestFrame& frame, char status) const;

    const Identity& GetIdentity() const { return m_identity; }
    std::string SystemInformation() const;
    std::string BaseInformation() const;
    // The scanner works at this line speed: its "232BAD" setting says so.
    void SetLineSpeed(int baud);
    // Line speed selected by the current "232BAD" value (0 when none).
    int CurrentBaud() const;

    const ScannerMemory& Stored() const { return m_stored; }
    const ScannerMemory& UserDefaults() const { return m_userDefaults; }
    // Loads memories kept from an earlier run; values of unknown commands are
    // dropped. The current values become the stored ones.
    void Restore(const ScannerMemory& stored, const ScannerMemory& userDefaults);
    const ScannerMemory& Factory() const { return m_factory; }

    // What a decoded bar code goes out as: reshaped by the first data format
    // that fits it while the model's data formatter ("DFMENA") is on; nothing when
    // no format fits and "DFMREQ" requires one.
    std::optional<FormattedOutput> FormatBarcode(const std::string& data,
                                                 const std::string& symbologyId,
                                                 const std::string& symbologyName = {}) const;

private:
    // When a row of the command table is active.
    enum class When { Always, Defined, DataFormats, CodeIds, Licence };
    struct Context {
        char prefix = '@';
        bool stored = true;
        std::vector<ReplyRecord> records;
        bool memoryChanged = false;
    };
    using Handler = void (SimScanner::*)(Context&, const ParsedCommand&);
    struct Row {
        const char* name;
        When when;
        Handler handler;
    };
    static const std::vector<Row>& Table();

    bool IsKnown(std::string_view name) const;
    const Row* FindRow(const std::string& name) const;
    bool RowActive(const Row& row) const;
    void HandleCommand(Context& context, const ParsedCommand& command);
    void ListAll(Context& context, ParsedCommand::Kind kind);
    void ListGroup(Context& context, const ParsedCommand& command);
    std::string CurrentValue(const std::string& name) const;
    std::string DefaultValue(const std::string& name) const;
    std::string AllowedText(const std::string& name) const;
    void Answer(Context& context, const std::string& name, const std::string& value, char status);
    void Store(Context& context, const std::string& name, const std::string& value);
    template <typename Change> void ChangeMemory(Context& context, Change change);

    // Table handlers.
    void OnReadOnly(Context& context, const ParsedCommand& command);
    void OnSetting(Context& context, const ParsedCommand& command);
    void OnCodeIdentifier(Context& context, const ParsedCommand& command);
    void OnSaveUserDefaults(Context& context, const ParsedCommand& command);
    void OnLoadUserDefaults(Context& context, const ParsedCommand& command);
    void OnCodeIdDefaults(Context& context, const ParsedCommand& command);
    void OnLicenceClear(Context& context, const ParsedCommand& command);
    void OnDataFormatEntry(Context& context, const ParsedCommand& command);
    void OnDataFormatQuery(Context& context, const ParsedCommand& command);
    void OnDataFormatClear(Context& context, const ParsedCommand& command);
    void OnDataFormatDefaults(Context& context, const ParsedCommand& command);
    void OnSystemDefaults(Context& context, const ParsedCommand& command);

    std::shared_ptr<const ModelDefinition> m_model;
    Identity m_identity;
    std::size_t m_bufferSize;
    std::string m_dataFormatCommand; // "DFMSET", "DFMADD" or empty
    ScannerMemory m_factory;
    ScannerMemory m_current;
    ScannerMemory m_stored;
    ScannerMemory m_userDefaults;
};

} // namespace tovarin::sim
