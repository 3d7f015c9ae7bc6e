// What the command buttons of the settings pages and the configuration
// window's custom-default buttons do to a scanner, through the settings
// state: the steps of their wait-dialog jobs, which run on the worker while
// the ui thread waits and touch no window, and the applying of the values
// they read, on the ui thread once the job has ended.
#pragma once

#include "config/SaveCfg.h"

#include <map>
#include <string>
#include <vector>

namespace tovarin {

// What a device action read and why it failed; filled on the worker.
struct DeviceActionResult {
    std::map<std::string, std::string> values; // command name -> value read
    std::vector<std::string> failed;           // commands that failed
    std::string reply;                         // reply text of the command
    std::string message;                       // message to show on failure
};

// Each step talks through the given settings state, the shared one unless
// another is given.
namespace DeviceAction {

// Sends name + value; the reply value in result.reply. On failure the names
// the scanner refused (the name itself when it named none) are added to
// result.failed.
bool SendCommand(const std::string& name, const std::string& value, DeviceActionResult& result,
                 CSaveCfg& state = CSaveCfg::GetInstance());
// The answer to "@*" into result.values; "*" is failed when it goes wrong.
bool ReadAllSettings(DeviceActionResult& result, CSaveCfg& state = CSaveCfg::GetInstance());
// "DFMQCU" under "DFMSET" or "DFMADD" when the scanner has data formats.
void ReadDataFormats(DeviceActionResult& result, CSaveCfg& state = CSaveCfg::GetInstance());
// The "ID_SAVE_ERROR" text naming every failed command.
std::string SaveErrorText(const std::vector<std::string>& failed);

// A BUTTON row: sends its command; after "DFMCAL" or "DFMDEF" the data
// formats are read again, after "CIDDEF" the code identifiers ("CID*").
bool PressButton(const std::string& name, DeviceActionResult& result,
                 CSaveCfg& state = CSaveCfg::GetInstance());
// A BUTTONGROUP button: saves the pending changes first when asked, sends
// name + value, then reads every setting and the data formats again. On
// failure result.message names what failed.
bool ChooseGroupValue(const std::string& name, const std::string& value, bool saveFirst,
                      DeviceActionResult& result, CSaveCfg& state = CSaveCfg::GetInstance());

} // namespace DeviceAction

// On the ui thread, after the job: every command and setting named in values
// takes the value as its current, new and loaded value, leaves the history
// and is shown again by its control.
void ApplyReadValues(const std::map<std::string, std::string>& values,
                     CSaveCfg& state = CSaveCfg::GetInstance());

} // namespace tovarin
