/*
 * Simulates a scanner's command processor. Handle splits a request body into commands and parses
 * each one. HandleCommand then routes it to the list handlers, to an active row of the command
 * table, to the code-identifier handler, to the generic setting handler, or answers ENQ. Values
 * live in four ScannerMemory copies: factory values built once in the constructor from the model,
 * then current, stored and user defaults. ChangeMemory always writes current, and writes stored
 * only for '@' frames. Handlers append reply records to a per-frame Context, which Handle turns
 * into one reply frame, reporting memory changes and any move of the 232BAD baud.
 */
#include "SimScanner.h"

#include <algorithm>

namespace tovarin::sim {

namespace {

// Control types that trigger an action or a choice rather than hold a value. The constructor gives
// them no factory value, CurrentValue falls back to their model default, and OnSetting never
// stores a value for them.
bool IsActionType(const std::string& type) {
    return type == "BUTTON" || type == "DEFCMD" || type == "MNUCMD" || type == "IMAGE" ||
           type == "BUTTONGETTEXT" || type == "BUTTONGROUP";
}

// OnSetting sends these to OnReadOnly, so a Set that carries a value is refused. BUTTONGETTEXT is
// also an action type, but the read-only check in OnSetting runs first and decides for it.
bool IsReadOnlyType(const std::string& type) {
    return type == "EDIT_READONLY" || type == "BUTTONGETTEXT";
}

// The two data-format entry commands keep their value in ScannerMemory::formats, not in the values
// map.
bool IsDataFormatName(const std::string& name) {
    return name == "DFMSET" || name == "DFMADD";
}

} // namespace

// The table is built once, on the first call. FindRow scans it in order and returns the first
// matching name. The When column gates a row through RowActive; for example, DFMSET is handled
// here only when the model itself defines DFMSET.
const std::vector<SimScanner::Row>& SimScanner::Table() {
    // Commands with a behaviour of their own; every other command of the
    // model definition is a plain setting. Later device features add rows.
    static const std::vector<Row> table = {
        {"QRYSYS", When::Always, &SimScanner::OnReadOnly},
        {"QRYPDN", When::Always, &SimScanner::OnReadOnly},
        {"QRYPSN", When::Always, &SimScanner::OnReadOnly},
        {"QRYFWV", When::Always, &SimScanner::OnReadOnly},
        {"BASQSY", When::Always, &SimScanner::OnReadOnly},
        {"BUFQRY", When::Always, &SimScanner::OnReadOnly},
        {"CUSSAV", When::Always, &SimScanner::OnSaveUserDefaults},
        {"CUSDEF", When::Always, &SimScanner::OnLoadUserDefaults},
        {"CIDDEF", When::CodeIds, &SimScanner::OnCodeIdDefaults},
        {"DLPCLR", When::Licence, &SimScanner::OnLicenceClear},
        {"DFMSET", When::Defined, &SimScanner::OnDataFormatEntry},
        {"DFMADD", When::Defined, &SimScanner::OnDataFormatEntry},
        {"DFMQCU", When::DataFormats, &SimScanner::OnDataFormatQuery},
        {"DFMQFA", When::DataFormats, &SimScanner::OnDataFormatQuery},
        {"DFMCAL", When::DataFormats, &SimScanner::OnDataFormatClear},
        {"DFMDEF", When::DataFormats, &SimScanner::OnDataFormatDefaults},
        {"SYSDEF", When::Defined, &SimScanner::OnSystemDefaults},
    };
    return table;
}

SimScanner::SimScanner(std::shared_ptr<const ModelDefinition> model, Identity identity,
                       std::size_t bufferSize)
    : m_model(std::move(model)), m_identity(std::move(identity)), m_bufferSize(bufferSize) {
    // When the model defines both data-format commands, DFMSET wins. An empty m_dataFormatCommand
    // turns off all data-format behaviour.
    if (m_model->Find("DFMSET"))
        m_dataFormatCommand = "DFMSET";
    else if (m_model->Find("DFMADD"))
        m_dataFormatCommand = "DFMADD";
    // Of the two data-format names, only the chosen one seeds the factory formats from its default
    // text. Table rows and action controls get no factory value; every other command takes its
    // model default.
    for (const CommandDefinition& command : m_model->Commands()) {
        if (IsDataFormatName(command.name)) {
            if (command.name == m_dataFormatCommand)
                m_factory.formats = DataFormats::FromValueText(command.defaultValue);
            continue;
        }
        if (FindRow(command.name) || IsActionType(command.controlType))
            continue;
        m_factory.values[command.name] = command.defaultValue;
    }
    // Code identifiers come last, so they overwrite any value of the same name taken from the
    // command list.
    for (const auto& [name, code] : m_model->CodeIdentifiers())
        m_factory.values[name] = code;
    // All four memories start equal to the factory memory.
    m_current = m_stored = m_userDefaults = m_factory;
}

void SimScanner::Restore(const ScannerMemory& stored, const ScannerMemory& userDefaults) {
    // Only names already present in the target are copied, so values for commands the model no
    // longer has are dropped and no new keys appear. Formats are copied whole, and only when the
    // model has a data-format command.
    auto merge = [&](const ScannerMemory& from, ScannerMemory& into) {
        for (const auto& [name, value] : from.values)
            if (into.values.count(name))
                into.values[name] = value;
        if (!m_dataFormatCommand.empty())
            into.formats = from.formats;
    };
    merge(stored, m_stored);
    merge(userDefaults, m_userDefaults);
    // Current is reset to the freshly merged stored memory, so any current-only state from before
    // is discarded.
    m_current = m_stored;
}

// SettingForBaud turns the rate into setting text. If the model lacks 232BAD or rejects that text,
// nothing changes. Current and stored are both written, but no memoryChanged flag is raised here.
void SimScanner::SetLineSpeed(int baud) {
    const CommandDefinition* command = m_model->Find("232BAD");
    std::string value = SettingForBaud(baud);
    if (!command || !ModelDefinition::Accepts(*command, value))
        return;
    m_current.values["232BAD"] = value;
    m_stored.values["232BAD"] = value;
}

std::string SimScanner::SystemInformation() const {
    return "Product Name: " + m_identity.product + "\r\nFirmware Version: " + m_identity.firmware +
           "\r\nSerial Number: " + m_identity.serial + "\r\nHardware Version: 1.0";
}

std::string SimScanner::BaseInformation() const {
    return "Base Firmware: " + m_identity.firmware +
           "\r\nBuffer Size: " + std::to_string(m_bufferSize);
}

// A setting counts as on only when its current value is exactly "1". A missing setting yields
// withoutSetting, which both callers below pass as false.
std::optional<FormattedOutput> SimScanner::FormatBarcode(const std::string& data,
                                                         const std::string& symbologyId,
                                                         const std::string& symbologyName) const {
    auto isOn = [&](const char* name, bool withoutSetting) {
        auto found = m_current.values.find(name);
        return found == m_current.values.end() ? withoutSetting : found->second == "1";
    };
    FormattedOutput unchanged{{{0, data}}};
    // Only the formatter switch turns the formats on; a model without it
    // keeps its formats without running them.
    if (m_dataFormatCommand.empty() || !isOn("DFMENA", false))
        return unchanged;
    AppliedDataFormat applied =
        ApplyDataFormats(m_current.formats.Entries(), {data, symbologyId, symbologyName});
    // An empty EntryIndex means no format matched. With DFMREQ on, nothing goes out; otherwise the
    // output ApplyDataFormats produced is returned.
    if (!applied.EntryIndex && isOn("DFMREQ", false))
        return std::nullopt;
    return std::move(applied.Output);
}

// Handle compares this value before and after a frame to detect a baud change.
int SimScanner::CurrentBaud() const {
    auto found = m_current.values.find("232BAD");
    return found == m_current.values.end() ? 0 : BaudForSetting(found->second);
}

const SimScanner::Row* SimScanner::FindRow(const std::string& name) const {
    for (const Row& row : Table())
        if (name == row.name)
            return &row;
    return nullptr;
}

// Defined rows need the model to define the row's name. The other conditional kinds are also
// switched on by a model feature: any data-format command, any code identifier, or any LICENSECODE
// control.
bool SimScanner::RowActive(const Row& row) const {
    switch (row.when) {
    case When::Always:
        return true;
    case When::Defined:
        return m_model->Find(row.name) != nullptr;
    case When::DataFormats:
        return !m_dataFormatCommand.empty() || m_model->Find(row.name) != nullptr;
    case When::CodeIds:
        return !m_model->CodeIdentifiers().empty() || m_model->Find(row.name) != nullptr;
    case When::Licence:
        return m_model->HasType("LICENSECODE") || m_model->Find(row.name) != nullptr;
    }
    // Reached only for a When value outside the enumerators listed above.
    return false;
}

// SplitCommands uses this to recognise command names inside a body. A table name counts only while
// its row is active; any other name counts when the model defines it or it is a code identifier.
bool SimScanner::IsKnown(std::string_view name) const {
    std::string text(name);
    if (const Row* row = FindRow(text))
        return RowActive(*row);
    return m_model->Find(text) != nullptr || m_model->IsCodeIdentifier(text);
}

// Any prefix other than '@' or '#' leaves answered false, so no reply is sent. '@' marks the frame
// as changing stored memory; '#' changes current memory only.
SimScanner::Outcome SimScanner::Handle(const RequestFrame& frame) {
    Outcome outcome;
    if (frame.prefix != '@' && frame.prefix != '#')
        return outcome;
    outcome.answered = true;
    Context context;
    context.prefix = frame.prefix;
    context.stored = frame.prefix == '@';
    // The baud is captured before any command runs, so a 232BAD change made by this frame is
    // reported in newBaud. The caller switches speed only after the reply has gone out.
    int baudBefore = CurrentBaud();
    std::vector<std::string> texts =
        SplitCommands(frame.body, [this](std::string_view name) { return IsKnown(name); });
    // Example: with a 64-byte buffer, a 55-byte body passes (55 + 9 = 64), while a 56-byte body
    // gives 65 and every command is refused with NAK, none executed.
    if (frame.body.size() + 9 > m_bufferSize) {
        // More than the command buffer holds: nothing is carried out.
        outcome.reply = Refuse(frame, kNak);
        return outcome;
    }
    for (const std::string& text : texts)
        HandleCommand(context, ParseCommand(text));
    // The reply uses the request's prefix and holds one record per Answer call, in execution
    // order.
    outcome.reply = BuildReplyFrame(frame.prefix, context.records);
    outcome.memoryChanged = context.memoryChanged;
    int baudAfter = CurrentBaud();
    if (baudAfter != baudBefore)
        outcome.newBaud = baudAfter;
    return outcome;
}

// Touches no memory. Each command text splits into a six-character name and the rest as its value;
// shorter text becomes the whole name with an empty value.
std::string SimScanner::Refuse(const RequestFrame& frame, char status) const {
    std::vector<ReplyRecord> records;
    for (const std::string& text :
         SplitCommands(frame.body, [this](std::string_view name) { return IsKnown(name); })) {
        if (text.size() >= 6)
            records.push_back({text.substr(0, 6), text.substr(6), status});
        else
            records.push_back({text, "", status});
    }
    // '#' is kept as the reply prefix; any other prefix is answered with '@'.
    return BuildReplyFrame(frame.prefix == '#' ? '#' : '@', records);
}

void SimScanner::HandleCommand(Context& context, const ParsedCommand& command) {
    using Kind = ParsedCommand::Kind;
    // Whole-list queries, group queries and unparseable text are dealt with before any name
    // lookup.
    switch (command.kind) {
    case Kind::AllCurrent:
    case Kind::AllDefault:
    case Kind::AllAllowed:
        ListAll(context, command.kind);
        return;
    case Kind::GroupQuery:
        ListGroup(context, command);
        return;
    case Kind::Invalid:
        Answer(context, command.text, "", kEnq);
        return;
    default:
        break;
    }
    // Active table rows take precedence over the model's definition, so commands such as CUSSAV
    // get their own behaviour even when the model lists them as plain commands.
    if (const Row* row = FindRow(command.name); row && RowActive(*row)) {
        (this->*row->handler)(context, command);
        return;
    }
    if (m_model->IsCodeIdentifier(command.name)) {
        OnCodeIdentifier(context, command);
        return;
    }
    if (m_model->Find(command.name)) {
        OnSetting(context, command);
        return;
    }
    // A name found nowhere is answered with ENQ, echoing everything after its first six
    // characters.
    Answer(context, command.name, command.text.substr(6), kEnq);
}

// Emits one ACK record for each listed model command, then one for each code identifier. The kind
// selects the value: the current value, the default value, or otherwise the allowed-values text.
void SimScanner::ListAll(Context& context, ParsedCommand::Kind kind) {
    auto value = [&](const std::string& name) {
        if (kind == ParsedCommand::Kind::AllCurrent)
            return CurrentValue(name);
        if (kind == ParsedCommand::Kind::AllDefault)
            return DefaultValue(name);
        return AllowedText(name);
    };
    for (const CommandDefinition& command : m_model->Commands())
        if (ModelDefinition::IsListed(command))
            Answer(context, command.name, value(command.name), kAck);
    for (const auto& entry : m_model->CodeIdentifiers())
        Answer(context, entry.first, value(entry.first), kAck);
}

// A definition matches when its first three characters equal command.name in full; for example,
// "232" gathers 232BAD. "CID" also adds every code identifier. A prefix matching nothing gives a
// single ENQ record carrying the whole text.
void SimScanner::ListGroup(Context& context, const ParsedCommand& command) {
    std::vector<std::string> names;
    for (const CommandDefinition& definition : m_model->Commands())
        if (ModelDefinition::IsListed(definition) &&
            definition.name.compare(0, 3, command.name) == 0)
            names.push_back(definition.name);
    if (command.name == "CID")
        for (const auto& entry : m_model->CodeIdentifiers())
            names.push_back(entry.first);
    if (names.empty()) {
        Answer(context, command.text, "", kEnq);
        return;
    }
    for (const std::string& name : names) {
        // A '*' suffix selects current values, '&' selects defaults, and any other suffix selects
        // the allowed-values text.
        std::string value = command.suffix == '*'   ? CurrentValue(name)
                            : command.suffix == '&' ? DefaultValue(name)
                                                    : AllowedText(name);
        Answer(context, name, value, kAck);
    }
}

// Identity queries are computed from m_identity on every call and never stored. Data-format names
// render the current formats as text. Otherwise the current map is used; an action control missing
// from it yields its model default, and anything else yields an empty string.
std::string SimScanner::CurrentValue(const std::string& name) const {
    if (name == "QRYSYS")
        return SystemInformation();
    if (name == "QRYPDN")
        return m_identity.product;
    if (name == "QRYPSN")
        return m_identity.serial;
    if (name == "QRYFWV")
        return m_identity.firmware;
    if (name == "BASQSY")
        return BaseInformation();
    if (name == "BUFQRY")
        return std::to_string(m_bufferSize);
    if (IsDataFormatName(name))
        return m_current.formats.ValueText();
    auto found = m_current.values.find(name);
    if (found != m_current.values.end())
        return found->second;
    const CommandDefinition* definition = m_model->Find(name);
    return definition && IsActionType(definition->controlType) ? definition->defaultValue
                                                               : std::string();
}

std::string SimScanner::DefaultValue(const std::string& name) const {
    // Table commands the model does not define, such as CUSSAV on a model without it, have no
    // default of their own and report the same as CurrentValue.
    if (FindRow(name) && !IsDataFormatName(name) && !m_model->Find(name))
        return CurrentValue(name);
    // Query commands report live identity values, because they are never stored in the factory
    // memory.
    if (name.rfind("QRY", 0) == 0 || name == "BASQSY" || name == "BUFQRY")
        return CurrentValue(name);
    // A data-format name is not in the factory values map, so it falls through to the raw default
    // text from the model.
    auto found = m_factory.values.find(name);
    if (found != m_factory.values.end())
        return found->second;
    const CommandDefinition* definition = m_model->Find(name);
    return definition ? definition->defaultValue : std::string();
}

// Empty for a name the model does not define.
std::string SimScanner::AllowedText(const std::string& name) const {
    const CommandDefinition* definition = m_model->Find(name);
    return definition ? ModelDefinition::AllowedValuesText(*definition) : std::string();
}

void SimScanner::Answer(Context& context, const std::string& name, const std::string& value,
                        char status) {
    context.records.push_back({name, value, status});
}

// Current memory always changes. Stored memory, and the memoryChanged flag, change only for '@'
// frames, so a '#' frame never marks memory as changed through this path.
template <typename Change> void SimScanner::ChangeMemory(Context& context, Change change) {
    change(m_current);
    if (context.stored) {
        change(m_stored);
        context.memoryChanged = true;
    }
}

void SimScanner::Store(Context& context, const std::string& name, const std::string& value) {
    ChangeMemory(context, [&](ScannerMemory& memory) { memory.values[name] = value; });
}

// A Set that carries a value gets NAK with that value echoed. A bare Set reads the current value,
// the same as a Current query.
void SimScanner::OnReadOnly(Context& context, const ParsedCommand& command) {
    using Kind = ParsedCommand::Kind;
    if (command.kind == Kind::Set && !command.value.empty()) {
        Answer(context, command.name, command.value, kNak);
        return;
    }
    std::string value = command.kind == Kind::Default   ? DefaultValue(command.name)
                        : command.kind == Kind::Allowed ? AllowedText(command.name)
                                                        : CurrentValue(command.name);
    Answer(context, command.name, value, kAck);
}

void SimScanner::OnSetting(Context& context, const ParsedCommand& command) {
    using Kind = ParsedCommand::Kind;
    // Callers reach this point only for names the model defines, so Find does not return null
    // here.
    const CommandDefinition& definition = *m_model->Find(command.name);
    if (command.kind == Kind::Current) {
        Answer(context, command.name, CurrentValue(command.name), kAck);
        return;
    }
    if (command.kind == Kind::Default) {
        Answer(context, command.name, DefaultValue(command.name), kAck);
        return;
    }
    if (command.kind == Kind::Allowed) {
        Answer(context, command.name, AllowedText(command.name), kAck);
        return;
    }
    if (IsReadOnlyType(definition.controlType)) {
        OnReadOnly(context, command);
        return;
    }
    // For a six-character DEFCMD such as "232DEF", every value whose name starts with its first
    // three characters returns to its default; for example, 232BAD goes back to its factory value.
    // Other actions without a value are just acknowledged.
    if (IsActionType(definition.controlType) && command.value.empty()) {
        if (definition.controlType == "DEFCMD" && command.name.size() == 6) {
            // "xxxDEF": the settings of its group go back to their defaults.
            std::string group = command.name.substr(0, 3);
            ChangeMemory(context, [&](ScannerMemory& memory) {
                for (auto& [name, value] : memory.values)
                    if (name.compare(0, 3, group) == 0)
                        value = DefaultValue(name);
            });
        }
        Answer(context, command.name, "", kAck);
        return;
    }
    // CODEID and LICENSECODE controls take any value without the Accepts check. An action given a
    // value, such as a button-group choice, is checked but not stored; the reply echoes the value
    // with ACK or NAK.
    bool accepted = definition.controlType == "CODEID" || definition.controlType == "LICENSECODE" ||
                    ModelDefinition::Accepts(definition, command.value);
    // An action with a choice (a button group) keeps no value.
    if (accepted && !IsActionType(definition.controlType))
        Store(context, command.name, command.value);
    Answer(context, command.name, command.value, accepted ? kAck : kNak);
}

void SimScanner::OnCodeIdentifier(Context& context, const ParsedCommand& command) {
    using Kind = ParsedCommand::Kind;
    // A Current or Default query answers with that value; any other non-Set kind answers with an
    // empty value.
    if (command.kind != Kind::Set) {
        std::string value = command.kind == Kind::Current   ? CurrentValue(command.name)
                            : command.kind == Kind::Default ? DefaultValue(command.name)
                                                            : std::string();
        Answer(context, command.name, value, kAck);
        return;
    }
    // A code identifier is one or two printable characters.
    const std::string& code = command.value;
    // For example, "A" and "]d" are accepted. "", "ABC", a space and ";" are refused.
    bool accepted =
        !code.empty() && code.size() <= 2 && std::all_of(code.begin(), code.end(), [](char c) {
            return c > 0x20 && c < 0x7F && c != ';' && c != ',' && c != '|';
        });
    if (accepted)
        Store(context, command.name, code);
    Answer(context, command.name, code, accepted ? kAck : kNak);
}

// Only a bare Set is accepted. The current memory, not the stored one, becomes the user defaults,
// and memoryChanged is set whatever the frame's prefix.
void SimScanner::OnSaveUserDefaults(Context& context, const ParsedCommand& command) {
    if (command.kind != ParsedCommand::Kind::Set || !command.value.empty()) {
        Answer(context, command.name, command.text.substr(6), kNak);
        return;
    }
    m_userDefaults = m_current;
    context.memoryChanged = true;
    Answer(context, command.name, "", kAck);
}

void SimScanner::OnLoadUserDefaults(Context& context, const ParsedCommand& command) {
    if (command.kind != ParsedCommand::Kind::Set || !command.value.empty()) {
        Answer(context, command.name, command.text.substr(6), kNak);
        return;
    }
    // The user defaults replace the current memory, and also the stored memory for '@' frames.
    // m_userDefaults itself is left unchanged.
    ScannerMemory defaults = m_userDefaults;
    ChangeMemory(context, [&](ScannerMemory& memory) { memory = defaults; });
    Answer(context, command.name, "", kAck);
}

void SimScanner::OnCodeIdDefaults(Context& context, const ParsedCommand& command) {
    if (command.kind != ParsedCommand::Kind::Set || !command.value.empty()) {
        Answer(context, command.name, command.text.substr(6), kNak);
        return;
    }
    // First writes back every model code identifier, then resets each value whose name starts with
    // "CID" to its default, which is taken from the factory memory when it holds that name.
    ChangeMemory(context, [&](ScannerMemory& memory) {
        for (const auto& [name, code] : m_model->CodeIdentifiers())
            memory.values[name] = code;
        for (auto& [name, value] : memory.values)
            if (name.compare(0, 3, "CID") == 0)
                value = DefaultValue(name);
    });
    Answer(context, command.name, "", kAck);
}

void SimScanner::OnLicenceClear(Context& context, const ParsedCommand& command) {
    if (command.kind != ParsedCommand::Kind::Set || !command.value.empty()) {
        Answer(context, command.name, command.text.substr(6), kNak);
        return;
    }
    // Empties every LICENSECODE value, creating the key if the memory lacks it.
    ChangeMemory(context, [&](ScannerMemory& memory) {
        for (const CommandDefinition& definition : m_model->Commands())
            if (definition.controlType == "LICENSECODE")
                memory.values[definition.name].clear();
    });
    Answer(context, command.name, "", kAck);
}

void SimScanner::OnDataFormatEntry(Context& context, const ParsedCommand& command) {
    using Kind = ParsedCommand::Kind;
    if (command.kind != Kind::Set) {
        std::string value = command.kind == Kind::Current   ? CurrentValue(command.name)
                            : command.kind == Kind::Default ? DefaultValue(command.name)
                                                            : AllowedText(command.name);
        Answer(context, command.name, value, kAck);
        return;
    }
    const CommandDefinition& definition = *m_model->Find(command.name);
    // The maximum entry length comes from cmdGetLen; it is 0 when that field is missing, not
    // decimal, or not positive.
    auto limit = ParseDecimal(definition.cmdGetLen);
    std::size_t maxLength = limit && *limit > 0 ? static_cast<std::size_t>(*limit) : 0;
    bool accepted = DataFormats::IsValidEntry(command.value, maxLength);
    // For DFMADD the append is first tried on a copy of the current formats, so a rejected
    // addition leaves memory untouched.
    if (accepted && command.name == "DFMADD") {
        DataFormats trial = m_current.formats;
        accepted = trial.Add(command.value);
    }
    if (accepted)
        ChangeMemory(context, [&](ScannerMemory& memory) {
            // DFMSET replaces the format entry through Set, while DFMADD appends through Add.
            if (command.name == "DFMSET")
                memory.formats.Set(command.value);
            else
                memory.formats.Add(command.value);
        });
    Answer(context, command.name, command.value, accepted ? kAck : kNak);
}

void SimScanner::OnSystemDefaults(Context& context, const ParsedCommand& command) {
    // "SYSDEF0" factory defaults, "SYSDEF1" save and "SYSDEF2" load the
    // user defaults; the other forms as for any command.
    if (command.kind != ParsedCommand::Kind::Set || command.value.empty()) {
        OnSetting(context, command);
        return;
    }
    // "1" saves current memory as the user defaults. "0" loads the factory memory and "2" loads
    // the user defaults. Any other value is refused with NAK.
    if (command.value == "1") {
        m_userDefaults = m_current;
        context.memoryChanged = true;
    } else if (command.value == "0" || command.value == "2") {
        ScannerMemory target = command.value == "0" ? m_factory : m_userDefaults;
        ChangeMemory(context, [&](ScannerMemory& memory) { memory = target; });
    } else {
        Answer(context, command.name, command.value, kNak);
        return;
    }
    Answer(context, command.name, command.value, kAck);
}

void SimScanner::OnDataFormatQuery(Context& context, const ParsedCommand& command) {
    // Only a Current query or a bare Set is answered. DFMQFA reports the factory formats; every
    // other name routed here reports the current formats.
    bool isQuery = command.kind == ParsedCommand::Kind::Current ||
                   (command.kind == ParsedCommand::Kind::Set && command.value.empty());
    if (!isQuery) {
        Answer(context, command.name, command.text.substr(6), kNak);
        return;
    }
    const DataFormats& formats = command.name == "DFMQFA" ? m_factory.formats : m_current.formats;
    Answer(context, command.name, formats.ValueText(), kAck);
}

void SimScanner::OnDataFormatClear(Context& context, const ParsedCommand& command) {
    if (command.kind != ParsedCommand::Kind::Set || !command.value.empty()) {
        Answer(context, command.name, command.text.substr(6), kNak);
        return;
    }
    // Clears the formats of current memory, and of stored memory for '@' frames. Plain values are
    // untouched.
    ChangeMemory(context, [](ScannerMemory& memory) { memory.formats.Clear(); });
    Answer(context, command.name, "", kAck);
}

void SimScanner::OnDataFormatDefaults(Context& context, const ParsedCommand& command) {
    if (command.kind != ParsedCommand::Kind::Set || !command.value.empty()) {
        Answer(context, command.name, command.text.substr(6), kNak);
        return;
    }
    // Only the formats are replaced with the factory ones; every other value stays as it is.
    DataFormats defaults = m_factory.formats;
    ChangeMemory(context, [&](ScannerMemory& memory) { memory.formats = defaults; });
    Answer(context, command.name, "", kAck);
}

} // namespace tovarin::sim
