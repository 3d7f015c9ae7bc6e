// tovarin-cli save: a configuration file from a model's definition file
// (offline) or from a connected scanner (online), then the model's script.
#include "base/AppEnvironment.h"
#include "catalogue/DeviceMnt.h"
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"

namespace tovarin::cli {
namespace {

// Joins every model's key across all categories with ", " for the unknown-model message; an empty
// catalogue gives an empty string.
std::string KnownKeys(const CDeviceMnt& catalogue) {
    std::string keys;
    for (const auto& category : catalogue.Categories())
        for (const CDeviceInfo* model : category->order)
            keys += (keys.empty() ? "" : ", ") + model->key;
    return keys;
}

// Merges pageinfo.xml and writes the file; runs the model's script on it.
int MergeAndWrite(const CliContext& context, CSaveCfg& state, const std::string& outFile,
                  const std::string& source) {
    // The page load and the read-error check both return before SaveFile, so on either failure
    // outFile is not touched here.
    if (!state.LoadPageInfo())
        return context.Fail(kExitUnusable, "cannot read the pages: " + state.Pages().LastError());
    // A non-empty read-error list means some settings got no value from the source; their names
    // are joined into the message.
    if (!state.ReadErrors().empty()) {
        std::string names;
        for (const std::string& name : state.ReadErrors())
            names += (names.empty() ? "" : ", ") + name;
        // Refused commands (SendErrors not empty) give kExitRefused, any other missing value
        // kExitUnusable.
        return context.Fail(state.SendErrors().empty() ? kExitUnusable : kExitRefused,
                            source + " gave no value for " + names + "; " + outFile +
                                " not written");
    }
    if (!state.SaveFile(outFile)) {
        const auto& messages = state.FileMessages();
        // The first file message, when there is one, replaces the generic text.
        return context.Fail(kExitUnusable,
                            messages.empty() ? "cannot write " + outFile : messages.front());
    }
    // The model's own post-processing; its failure leaves the saved file
    // as written and the save a success.
    std::string scriptError;
    // The hook reports only through scriptError; a non-empty text becomes a warning and the exit
    // code stays kExitOk.
    state.RunSaveHook(outFile, scriptError);
    if (!scriptError.empty())
        context.Warn(ShownText(scriptError) + " (" + outFile + " is saved)");
    return kExitOk;
}

} // namespace

int RunSave(const CliContext& context, const std::string& modelKey, const PortRequest* port,
            const std::string& outFile) {
    // Both usage checks run before the catalogue is loaded, so a bad command line returns
    // kExitUsage at once.
    if (outFile.empty())
        return context.Fail(kExitUsage, "--out FILE is required");
    if (modelKey.empty() && port == nullptr)
        return context.Fail(kExitUsage, "give either --model KEY or --port P");
    CDeviceMnt& catalogue = CDeviceMnt::Instance();
    // A catalogue that fails to load is fatal only with --model; online it just leaves the model
    // unnamed or unmatched.
    const bool catalogueLoaded = catalogue.Load();
    // Empties the shared page store before this run merges pages into it.
    CPageMntXmlInfo::Instance().Clear();

    const CDeviceInfo* named = nullptr;
    if (!modelKey.empty()) {
        if (!catalogueLoaded)
            return context.Fail(kExitUnusable,
                                "cannot read the catalogue: " + catalogue.LastError());
        named = catalogue.ModelByKey(modelKey);
        if (!named)
            return context.Fail(kExitUsage,
                                "no model '" + modelKey +
                                    "' in the catalogue (known: " + KnownKeys(catalogue) + ")");
    }
    // Offline path: named is non-null here, because a model key is required without a port and an
    // unknown key has already returned.
    if (!port) {
        CDeviceCmdNameMntXmlInfo& commands = CDeviceCmdNameMntXmlInfo::Instance();
        commands.Clear();
        if (!commands.LoadFile(AppEnvironment::Instance().ConfigFile(named->link)))
            return context.Fail(kExitUnusable, "cannot read the definition file of " + modelKey +
                                                   ": " + commands.LastError());
        CSaveCfg state;
        state.SetDevice(named);
        state.SetOnline(false);
        return MergeAndWrite(context, state, outFile, "the definition file of " + modelKey);
    }

    // Online the save goes on without a catalogue, and the saved file then names no model.
    if (!catalogueLoaded && !named)
        context.Warn("cannot read the catalogue (" + catalogue.LastError() +
                     "); the file names no model");
    CZADaruVuzovuMnt manager;
    CliConnection connection(manager);
    std::string message;
    // A non-zero code from Open becomes the exit code, with its message.
    if (int code = connection.Open(*port, message))
        return context.Fail(code, message);
    DeviceLink& link = *connection.Link();
    manager.IdentifyDevices(); // the product name picks the model
    // Without its product name the scanner's model is unknown, and a file
    // naming no model would pass for a good one.
    if (link.productName.empty() && !named)
        return context.Fail(kExitUnusable,
                            connection.PortText() +
                                " gave no product name in its identity reply; the model is "
                                "unknown (give --model KEY to name it); " +
                                outFile + " not written");
    // The state is bound to the connection's manager, so the settings read-out goes over the open
    // port.
    CSaveCfg state(manager);
    if (!state.ReadDeviceSettings(link)) {
        // Refused commands give kExitRefused, any other read-out failure kExitUnusable.
        const int code = state.SendErrors().empty() ? kExitUnusable : kExitRefused;
        return context.Fail(code, "the settings read-out from " + connection.PortText() +
                                      " failed: " + state.Channel().LastFailure());
    }
    const CDeviceInfo* model = named;
    // A model named by --model wins; otherwise the product name is matched, but only when the
    // catalogue loaded.
    if (!model && catalogueLoaded)
        model = catalogue.FindModel(link.productName);
    if (model) {
        state.SetDevice(model);
    } else if (catalogueLoaded) {
        // Without a catalogue the earlier warning has already said the file names no model, so
        // only a failed match warns here.
        context.Warn("no catalogue model matches the product name '" + ShownText(link.productName) +
                     "' of " + connection.PortText() + "; the file names no model");
    }
    state.SetOnline(true);
    return MergeAndWrite(context, state, outFile, connection.PortText());
}

} // namespace tovarin::cli
