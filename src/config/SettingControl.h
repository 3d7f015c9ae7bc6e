// What the configuration model asks of the control that edits one setting:
// show a stored value again, mark an error, take the focus, show or hide,
// report its height, move, and hear that its page is shown or hidden. The
// setting controls of the windows implement it; a setting record owns its
// control. Called on the ui thread only.
#pragma once

#include <memory>
#include <string>

namespace tovarin {

class CCmdNameXmlInfo;
class CGroupNameXmlInfo;

class SettingControl {
public:
    // Which stored value ShowValue brings back.
    enum Which : int { kCurrent = 0, kDefault = 1, kNew = 2 };

    virtual ~SettingControl() = default;

    virtual bool Show(bool visible) = 0;
    virtual void ShowValue(int which) = 0;
    virtual void MarkError() = 0;
    virtual void SetFocus() = 0;
    virtual int Height() const = 0;
    virtual void MoveTo(int y) = 0;
    virtual bool OnPageShown() = 0;
    virtual bool OnPageHidden() = 0;
};

// Makes the control of a keyword; the windows register one. `pageWindow` is
// the window the row lives in, opaque to the model.
class SettingControlFactory {
public:
    virtual ~SettingControlFactory() = default;
    // Null when the keyword is not registered.
    virtual std::unique_ptr<SettingControl>
    CreateControl(const std::string& keyword, CCmdNameXmlInfo& setting, CGroupNameXmlInfo* group,
                  void* pageWindow, int x, int y, int width) = 0;
};

// The factory CreateControl uses; null until the windows set one.
void SetSettingControlFactory(SettingControlFactory* factory);
SettingControlFactory* GetSettingControlFactory();

} // namespace tovarin
