/*
 * The main window's behaviour. OnInitDialog builds the controls from the layout file, binds the
 * control pointers, fills the device list from the registry and starts the first search through
 * OnRefreshButton. Timer kCountdownTimerId then drives the countdown: each tick merges newly
 * registered devices at the top of the list, and the final tick sets the done state and writes the
 * list report. WM_NETWORK_SEARCHED either waits for the running ticks, queues another countdown or
 * starts one at once. Control pointers stay null when the layout lacks a control, so most handlers
 * first check IsLayoutReady.
 */
#include "mainwindow/ScoutrelDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "core/ControlEscapes.h"
#include "core/DeviceRegistry.h"
#include "desktop/DeviceActions.h"
#include "desktop/LanguageIndex.h"
#include "discovery/SearchManager.h"
#include "layout/ConfigPaths.h"
#include "layout/LayoutValueParsers.h"
#include "layout/WndLayoutReader.h"
#include "mainwindow/ScoutrelDlgCountdown.h"
#include "platform/Clipboard.h"
#include "platform/Graphics.h"
#include "skin/CBasicButton.h"
#include "skin/CBasicCtrl.h"
#include "skin/CStandardListCtrl.h"

namespace {

// The window icon stands in for an icon resource: the logo picture.
constexpr const char* kLogoName = "\\logo.png";
constexpr const char* kRegionBitmapName = "\\SearchDevice_BlackGround.bmp";
constexpr const char* kHeaderBackgroundName = "\\headerbackground.png";
constexpr const char* kHeaderClipName = "\\headerclip.png";
constexpr float kHeaderHeightScale = 0.9f;

// One device list column: the layout string id of its heading, its alignment and its width.
struct DeviceListColumn {
    const char* stringId;
    int format;
    int width;
};
// The order of this table is the order of the cells in InsertRowsAtTop (name, address, product),
// so column 1 is the address that Log In, My Storage, Ctrl+C and ShownAddresses read.
constexpr DeviceListColumn kDeviceListColumns[] = {
    {"SEARCH_DEVICE_LIST_ITEM_NAME", platform::LVCFMT_LEFT, 96},
    {"SEARCH_DEVICE_LIST_ITEM_IP", platform::LVCFMT_CENTER, 122},
    {"SEARCH_DEVICE_LIST_ITEM_TYPE", platform::LVCFMT_CENTER, 88},
};

// Leaves the button as it is when the control is missing or the state row says nothing about it.
void EnableIfNamed(CBasicButton* button, const std::optional<bool>& enabled) {
    if (button != nullptr && enabled.has_value()) button->Enable(*enabled);
}

}  // namespace

// Wires the process-wide registry, the engine's search call and the two device actions, each
// through a lambda that calls the free function.
ScoutrelDlgServices ScoutrelDlgServices::Default() {
    ScoutrelDlgServices services;
    services.pRegistry = &DeviceRegistry::Instance();
    services.searchDevices = [] { SearchDevices(); };
    services.openWebPage = [](const std::string& address) { OpenDeviceWebPage(address); };
    services.openStorage = [](const std::string& address) { OpenDeviceStorage(address); };
    return services;
}

// The countdown starts at the same value that CountDownAgain resets it to, which
// NetworkSearchedAction and NextCountdownTick read.
CScoutrelDlg::CScoutrelDlg(ScoutrelDlgServices services) : services_(std::move(services)) {
    m_nCountdown = 1;
    m_hIcon = platform::Picture::LoadPng(JoinConfigPath(GetPictureFolder(), kLogoName));
    SetRegionImagePath(JoinConfigPath(GetPictureFolder(), kRegionBitmapName));
}

CScoutrelDlg::~CScoutrelDlg() {
    // The controls go before the window they live in.
    DestroyLayoutFonts();
    DestroyLayoutCtrls();
}

// A null registry pointer in the services falls back to the process-wide instance, so callers
// never see null.
DeviceRegistry& CScoutrelDlg::Registry() const {
    return services_.pRegistry != nullptr ? *services_.pRegistry : DeviceRegistry::Instance();
}

// The base dialog is initialised before the layout is loaded; the steps after the load work even
// if it stopped early, because each one checks the control pointers it uses.
bool CScoutrelDlg::OnInitDialog() {
    CBasicNoneBorderDlg::OnInitDialog();
    SetIcon(&m_hIcon);

    try {
        LoadLayout(std::string(kToolFolderName) + "\\WndLayoutInfo.xml", kSkinnedDialogTemplateId,
                   "Standard");
    } catch (const LayoutAttributeMissing& error) {
        // A layout document that lacks an attribute leaves the window with
        // what was built before the read stopped: it opens, but its commands
        // do nothing. Say what was missing once.
        std::fprintf(stderr, "scoutrel: the layout file lacks the attribute %s of a %s element\n",
                     error.Attribute().c_str(), error.Element().c_str());
    }

    // The initial state is applied before the list is set up; with missing controls only the bound
    // ones change.
    SetButtonState(ButtonStateInitial);
    platform::Window::SetText(kMainWindowTitle);
    SetupDeviceList();
    ReloadDeviceList();
    DescribeControls();
    // The keys work on the device list from the start.
    if (m_pDeviceList != nullptr) m_pDeviceList->SetFocus();
    // Starts the first search and its countdown as soon as the window is initialised.
    OnRefreshButton();
    return true;
}

void CScoutrelDlg::DescribeControls() {
    // The countdown tells of progress: readers speak its changes as such.
    if (m_pStatusText != nullptr) m_pStatusText->SetAccessibleRole(platform::AccessibleRole::StatusBar);
    // The close button is a picture without a text of its own.
    if (m_pCloseButton != nullptr && m_pCloseButton->AccessibleName().empty())
        m_pCloseButton->SetAccessibleName(GetCloseButtonName(GetLanguageIndex()));
    // The list draws no text of its own; the layout gives it one.
    ControlLayout listLayout;
    // The layout's text is used only when the lookup succeeds (returns 0) and the list has no name
    // yet, so a name already set is kept.
    if (m_pDeviceList != nullptr && GetCtrlLayout(IDC_DEVICE_LIST, listLayout) == 0 &&
        m_pDeviceList->AccessibleName().empty())
        m_pDeviceList->SetAccessibleName(listLayout.strText);
}

// Old fonts and controls are destroyed first, and the pointers are rebound after the factory runs,
// so no member keeps pointing at a destroyed control.
void CScoutrelDlg::CreateLayoutCtrls() {
    DestroyLayoutFonts();
    DestroyLayoutCtrls();
    RunFactorySteps(this);
    BindLayoutCtrls();
}

void CScoutrelDlg::BindLayoutCtrls() {
    // dynamic_cast yields null when the control with this id is not a CStandardListCtrl, and
    // IsLayoutReady then reports the layout as not ready.
    m_pDeviceList = dynamic_cast<CStandardListCtrl*>(FindListCtrl(IDC_DEVICE_LIST));
    m_pStatusText = FindStaticCtrl(IDC_SEARCH_STATUS);
    m_pCloseButton = FindButtonCtrl(IDC_CLOSE_BUTTON);
    m_pLoginButton = FindButtonCtrl(IDC_LOGIN_BUTTON);
    m_pRefreshButton = FindButtonCtrl(IDC_REFRESH_BUTTON);
    m_pStorageButton = FindButtonCtrl(IDC_STORAGE_BUTTON);
}

// All six controls must exist; any handler that needs the list or a button returns early
// otherwise.
BOOL CScoutrelDlg::IsLayoutReady() {
    return m_pDeviceList != nullptr && m_pStatusText != nullptr && m_pCloseButton != nullptr &&
                   m_pLoginButton != nullptr && m_pRefreshButton != nullptr && m_pStorageButton != nullptr
               ? TRUE
               : FALSE;
}

// Each field of the state row is optional: an unset field leaves that control's visibility or
// enabled state unchanged.
void CScoutrelDlg::SetButtonState(int state) {
    const ButtonStateRow row = GetButtonStateRow(state);
    if (m_pStatusText != nullptr && row.bStatusTextShown.has_value())
        m_pStatusText->Show(*row.bStatusTextShown ? platform::SW_SHOW : platform::SW_HIDE);
    EnableIfNamed(m_pCloseButton, row.bCloseEnabled);
    EnableIfNamed(m_pLoginButton, row.bLoginEnabled);
    EnableIfNamed(m_pRefreshButton, row.bRefreshEnabled);
    EnableIfNamed(m_pStorageButton, row.bStorageEnabled);
}

// Searching from -1 returns the first selected row, or -1 when nothing is selected or the layout
// is not ready.
int CScoutrelDlg::GetSelectedIndex() {
    if (!IsLayoutReady()) return -1;
    return m_pDeviceList->GetNextItem(-1, platform::LVNI_SELECTED);
}

void CScoutrelDlg::ShowCountdown(int seconds) {
    SetStatusText(FormatCountdownText(GetLayoutString("SEARCH_DEVICE_WATI_TIME_WARNING"), seconds));
}

void CScoutrelDlg::SetStatusText(const std::string& text) {
    if (m_pStatusText == nullptr) return;
    // The text is drawn at the control's own offset, and the control is invalidated so that it
    // repaints.
    m_pStatusText->CBasicPropertyFrame::SetText(text, m_pStatusText->m_ptTextOffset.x,
                                                m_pStatusText->m_ptTextOffset.y);
    m_pStatusText->Invalidate(true);
}

void CScoutrelDlg::SetupDeviceList() {
    if (!IsLayoutReady()) return;
    CStandardListCtrl& list = *m_pDeviceList;
    // Passing the same value as mask and style turns these bits on and leaves the other extended
    // styles as they were.
    constexpr std::uint32_t kAdded =
        platform::LVS_EX_GRIDLINES | platform::LVS_EX_SUBITEMIMAGES | platform::LVS_EX_FULLROWSELECT;
    list.SetExtendedStyle(kAdded, kAdded);
    list.m_wndHeader.SetBGImage(JoinConfigPath(GetPictureFolder(), kHeaderBackgroundName), 1, 0, 0);
    list.m_wndHeader.SetClipImage(JoinConfigPath(GetPictureFolder(), kHeaderClipName));
    list.SetHeaderFont(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_NAME"),
                       ParseLayoutInteger(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_SIZE")));
    // A colour text that is not three numbers leaves the header's colour as
    // it was.
    LayoutColor headerColor = platform::ColorRefFromArgb(list.m_wndHeader.m_clrText);
    ParseLayoutColor(GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_COLOR"), headerColor);
    list.SetHeaderTextColor(headerColor);
    list.SetHeaderHeightScale(kHeaderHeightScale);
    // Columns are inserted with indices 0, 1 and 2 in table order.
    int column = 0;
    for (const DeviceListColumn& c : kDeviceListColumns)
        list.InsertColumn(column++, GetLayoutString(c.stringId), c.format, c.width);
}

// With rows [A, B] the list becomes A, B and then the rows that were shown before.
void CScoutrelDlg::InsertRowsAtTop(const std::vector<DeviceRow>& topDown) {
    // All rows go into the list at once: inserting them one by one at the
    // top would move every row below for each of them.
    std::vector<std::vector<std::string>> cells;
    cells.reserve(topDown.size());
    for (const DeviceRow& row : topDown) cells.push_back({row.strHostName, row.strIP, row.strProduct});
    m_pDeviceList->InsertItems(0, std::move(cells));
}

// The list is emptied first, so after a reload it holds exactly the registry's snapshot in the
// order RowsForReload gives.
void CScoutrelDlg::ReloadDeviceList() {
    if (!IsLayoutReady()) return;
    m_pDeviceList->DeleteAllItems();
    // The registry's lock is held only while it copies its list.
    const std::vector<DeviceRecord> snapshot = Registry().Snapshot();
    InsertRowsAtTop(RowsForReload(snapshot));
}

std::vector<std::string> CScoutrelDlg::ShownAddresses() {
    std::vector<std::string> addresses;
    if (m_pDeviceList == nullptr) return addresses;
    const int count = m_pDeviceList->GetItemCount();
    for (int i = 0; i < count; ++i) addresses.push_back(m_pDeviceList->GetItemText(i, 1));
    return addresses;
}

void CScoutrelDlg::MergeNewDevices() {
    if (!IsLayoutReady()) return;
    // An empty list is filled by a full reload instead of a merge, so the first tick after Refresh
    // shows every device registered so far.
    if (m_pDeviceList->GetItemCount() == 0) {
        ReloadDeviceList();
        return;
    }
    const std::vector<DeviceRecord> snapshot = Registry().Snapshot();
    // Each new row goes to the top in turn, so the last of them ends on top.
    std::vector<DeviceRow> rows = RowsToMerge(snapshot, ShownAddresses());
    // If RowsToMerge returns [A, B], reversing gives [B, A] on top of the old rows, as if A and
    // then B had each been inserted at the top.
    std::reverse(rows.begin(), rows.end());
    InsertRowsAtTop(rows);
}

// The list and the registry are emptied before the search runs, so only answers to this search are
// shown; the countdown starts after the search call returns.
void CScoutrelDlg::OnRefreshButton() {
    if (!IsLayoutReady()) return;
    m_pDeviceList->DeleteAllItems();
    Registry().Clear();
    if (services_.searchDevices) services_.searchDevices();
    StartCountdown(ButtonStateSearching);
}

void CScoutrelDlg::StartCountdown(ButtonState state) {
    ShowCountdown(kCountdownSeconds);
    SetButtonState(state);
    m_bCounting = true;
    // A pending count-again is consumed by the countdown being started, whichever of Refresh or
    // CountDownAgain starts it.
    m_bCountAgain = false;
    SetTimer(kCountdownTimerId, static_cast<int>(kCountdownTimerPeriodMs));
}

void CScoutrelDlg::OnNetworkSearched() {
    if (!IsLayoutReady()) return;
    switch (NetworkSearchedAction(m_bCounting, m_nCountdown)) {
        // The running ticks already merge from the registry, so nothing more is needed.
        case NetworkSearched::MergeAtTheNextTicks:
            return;
        case NetworkSearched::CountAgainAtTheEnd:
            // Handled in OnTimer once the current countdown finishes.
            m_bCountAgain = true;
            return;
        case NetworkSearched::CountAgainNow:
            CountDownAgain();
            return;
    }
}

void CScoutrelDlg::CountDownAgain() {
    // The engine has sent the searches already; nothing is emptied.
    m_nCountdown = 1;
    StartCountdown(ButtonStateSearchingAgain);
}

// Timer ids other than the countdown's go to the base dialog.
void CScoutrelDlg::OnTimer(std::uintptr_t id) {
    if (id != kCountdownTimerId) {
        CBasicNoneBorderDlg::OnTimer(id);
        return;
    }
    const CountdownTick tick = NextCountdownTick(m_nCountdown);
    if (tick.bFinished) {
        // The timer is killed before any restart, so CountDownAgain's SetTimer starts a fresh
        // countdown; the report reflects the countdown that just ended.
        KillTimer(kCountdownTimerId);
        m_nCountdown = tick.nNextCountdown;
        m_bCounting = false;
        SetButtonState(ButtonStateSearchDone);
        WriteListReport();
        if (m_bCountAgain) CountDownAgain();
        return;
    }
    // New devices are merged before the remaining seconds are shown, and m_nCountdown advances
    // only afterwards.
    MergeNewDevices();
    ShowCountdown(tick.nShowSeconds);
    m_nCountdown = tick.nNextCountdown;
}

void CScoutrelDlg::OnCloseButton() {
    OnCancel();
}

void CScoutrelDlg::OnLoginButton() {
    const int index = GetSelectedIndex();
    if (index == -1) return;
    // Acts on the address in column 1 of the selected row, and only when a web page action was
    // supplied.
    if (services_.openWebPage) services_.openWebPage(m_pDeviceList->GetItemText(index, 1));
}

void CScoutrelDlg::OnStorageButton() {
    const int index = GetSelectedIndex();
    if (index == -1) return;
    if (services_.openStorage) services_.openStorage(m_pDeviceList->GetItemText(index, 1));
}

void CScoutrelDlg::OnDeviceListClick(std::intptr_t* pResult) {
    // The result is set to 0 before the button state follows whether any row is selected.
    if (pResult != nullptr) *pResult = 0;
    SetButtonState(GetSelectedIndex() == -1 ? ButtonStateUnselected : ButtonStateSelected);
}

void CScoutrelDlg::OnDeviceListDblClick(std::intptr_t* pResult) {
    if (pResult != nullptr) *pResult = 0;
    if (GetSelectedIndex() != -1) OnLoginButton();
}

void CScoutrelDlg::CopySelectedAddress() {
    const int index = GetSelectedIndex();
    if (index == -1) return;
    platform::SetClipboardText(m_pDeviceList->GetItemText(index, 1));
}

bool CScoutrelDlg::OnKeyDown(int key, std::uint32_t flags) {
    // F5 is consumed even while Refresh is disabled, so the base dialog never receives it.
    if (key == platform::VK_F5) {
        if (m_pRefreshButton != nullptr && m_pRefreshButton->IsEnabled()) OnRefreshButton();
        return true;
    }
    if (key == 'C' && (flags & platform::MK_CONTROL) != 0) {
        CopySelectedAddress();
        return true;
    }
    return CBasicNoneBorderDlg::OnKeyDown(key, flags);
}

std::intptr_t CScoutrelDlg::OnRaiseMainWindow(std::uintptr_t, std::intptr_t) {
    // Brought to the front without moving or sizing.
    BringToFront();
    return 0;
}

// The four button ids are handled here; every other command goes to the base dialog.
bool CScoutrelDlg::OnCommand(int id, int code, platform::Window* from) {
    switch (id) {
        case IDC_CLOSE_BUTTON:
            OnCloseButton();
            return true;
        case IDC_LOGIN_BUTTON:
            OnLoginButton();
            return true;
        case IDC_REFRESH_BUTTON:
            OnRefreshButton();
            return true;
        case IDC_STORAGE_BUTTON:
            OnStorageButton();
            return true;
        default:
            return CBasicNoneBorderDlg::OnCommand(id, code, from);
    }
}

bool CScoutrelDlg::OnNotify(platform::NotifyHeader& header, std::intptr_t* result) {
    if (header.idFrom == IDC_DEVICE_LIST) {
        if (header.code == platform::NM_CLICK) {
            OnDeviceListClick(result);
            return true;
        }
        if (header.code == platform::NM_DBLCLK || header.code == platform::NM_RETURN) {
            OnDeviceListDblClick(result);
            return true;
        }
        // A row chosen with the keys (or by a screen reader) counts as a click.
        if (header.code == platform::LVN_ITEMCHANGED) {
            OnDeviceListClick(result);
            return true;
        }
    }
    return CBasicNoneBorderDlg::OnNotify(header, result);
}

// The two program messages are answered here before the base dialog sees any message.
std::intptr_t CScoutrelDlg::HandleMessage(const platform::Message& message) {
    if (message.id == WM_RAISE_MAIN_WINDOW) return OnRaiseMainWindow(message.wParam, message.lParam);
    if (message.id == WM_NETWORK_SEARCHED) {
        OnNetworkSearched();
        return 0;
    }
    return CBasicNoneBorderDlg::HandleMessage(message);
}

void CScoutrelDlg::DrawDialog(platform::DeviceContext& dc) {
    platform::Graphics g(dc);
    g.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
    // The button and static backgrounds are captured from the same device context after the dialog
    // background has been drawn on it.
    DrawBackground(Parent(), this, g, dc);
    CaptureButtonBackgrounds(this, dc);
    CaptureStaticBackgrounds(this, dc);
}

void CScoutrelDlg::WriteListReport() {
    // The lab run and the end-to-end tests read what the window lists from
    // here; without the variable nothing is written.
    const char* path = secure_getenv("SCOUTREL_LIST_REPORT");
    if (path == nullptr || *path == '\0' || m_pDeviceList == nullptr) return;
    // Rows are written to a side file and then renamed over the path, so a reader finds either the
    // previous report or a complete new one.
    const std::string partial = std::string(path) + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        // Device texts may hold any byte: control bytes are escaped, so that
        // each row stays one line of three fields.
        for (int i = 0; i < m_pDeviceList->GetItemCount(); ++i) {
            out << EscapeControlBytes(m_pDeviceList->GetItemText(i, 0)) << '\t'
                << EscapeControlBytes(m_pDeviceList->GetItemText(i, 1)) << '\t'
                << EscapeControlBytes(m_pDeviceList->GetItemText(i, 2)) << '\n';
        }
        // A write failure returns before the rename, leaving the previous report in place.
        if (!out) return;
    }
    std::rename(partial.c_str(), path);
}
