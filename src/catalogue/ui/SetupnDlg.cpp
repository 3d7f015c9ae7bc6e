/*
 * Builds a modal help dialog with a title, a wrapped multi-line body and an OK button. Every text
 * is looked up by key, with the built-in text passed alongside it. The layout is fitted once in
 * the constructor and again when the dialog is initialised.
 */
#include "catalogue/ui/SetupnDlg.h"

#include "base/LanguageTable.h"
#include "widgets/ui/ProgramFontSet.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace tovarin {

CSetupnDlg::CSetupnDlg(wxWindow* parent) : CZorvikBaseDlg(parent, "SETUPN") {
    auto* title = new wxStaticText(
        this, wxID_ANY,
        wxString::FromUTF8(LookupText("ID_SETUPN_TITLE", "扫描器无法识读时如何进入设置模式")));
    const std::string body = LookupText(
        "ID_SETUPN_BODY",
        "1. 检查数据线已插好、扫描器已上电(上电时会鸣响)。\n"
        "2. 串口扫描器:确认串口没有被其它程序占用。Tovarin 会依次尝试 115200、9600、57600、38400、"
        "19200 和 4800 波特率(8 数据位, 无校验, 1 停止位)。\n"
        "3. USB 扫描器:需处于虚拟串口或 HID-POS 接口;键盘接口无法被读取。请扫描说明书中的"
        "“USB 虚拟串口”设置码。\n"
        "4. 扫描说明书中的“进入设置”设置码(SETUPE 或 SETUPN, 视型号而定), 使扫描器接受设置命令。\n"
        "5. 点击“刷新”重新查找设备。\n"
        "仍然无法识读时, 请在离线设备中选择型号, 生成设置码后让扫描器直接识读。");
    m_body = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(body));
    auto* close = new wxButton(this, wxID_OK, wxString::FromUTF8(LookupText("IDOK", "确定")));
    // The button closes the dialog with wxID_OK, which is also the button's own id.
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(title, 0, wxALL, 16);
    column->Add(m_body, 0, wxLEFT | wxRIGHT, 16);
    column->Add(close, 0, wxALL | wxALIGN_RIGHT, 16);
    SetSizer(column);
    // The program font on everything, then the title's larger one, and the
    // size for the fonts in use.
    auto fit = [this, title] {
        ApplyProgramFont();
        title->SetFont(ProgramFontSet::LargerBold());
        m_body->Wrap(520);
        Fit();
    };
    fit();
    Bind(wxEVT_INIT_DIALOG, [fit](wxInitDialogEvent&) { fit(); });
    CentreOnParent();
}

wxString CSetupnDlg::BodyText() const {
    return m_body->GetLabel();
}

} // namespace tovarin
