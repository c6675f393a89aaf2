/*
 * Collects the settings of a batch save in one dialog: where the files go, how they are named, and
 * their format, quality and resolution. CreateControls lays out the controls, then OnInitDialog
 * fills them from the shared COptions object and raises m_ready. From then on OnCommand and
 * OnNotify write changes into COptions as they are made, not at OK; the resolution is the
 * exception, its box being read in OnOK. UpdateControls works from COptions to enable controls and
 * rebuild the example name, so a value must be stored before it runs.
 */
#include "lumidrafts/tools/batch_output_dlg.h"

#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"
#include "lumidrafts/platform/folder_dialog.h"
#include "lumidrafts/tools/file_name_pattern.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace {

// In dialog units, not pixels; the constructor and CreateControls must use the same pair, or the
// layout no longer fits the window.
constexpr int kWidthDlu = 600, kHeightDlu = 310;
constexpr int kMinQuality = 70, kMaxQuality = 100;
constexpr int kMaxStartNumber = 32767;
// Stripped from the front of the name prefix only; the postfix is used as typed.
constexpr const char* kNameBlanks = " \t\r\n";
constexpr const char* kSampleFile = "test.jpg";
constexpr DWORD kShown = WS_VISIBLE;

std::string Text(const std::string& key) {
    // Without a language table the text is empty, whereas FormatText falls back to its built-in
    // format.
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : std::string();
}

// A format from the language table, held to the built-in one's conversions.
std::string FormatText(const std::string& key, const char* builtIn) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetFormatText(key, builtIn) : std::string(builtIn);
}

void Show(CWnd& control, bool show) { control.ShowWindow(show ? SW_SHOW : SW_HIDE); }

void SetChecked(CButton& button, bool on) { button.SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }

bool IsChecked(const CButton& button) { return button.GetCheck() == BST_CHECKED; }

// The leading decimal number of a text ("300 DPI" gives 300); 0 when it starts otherwise.
int LeadingNumber(const std::string& text) {
    long value = 0;
    // The bound keeps the value within an int: another digit is taken only while the value is
    // below 1000000, so "12345678" stops at 1234567. The cast matters because isdigit is undefined
    // for negative char values.
    for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1000000; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(value);
}

}  // namespace

// Cuts the characters of the set from the front only: with blanks as the set, "  ab " gives "ab ".
// A text that is empty or made up of the set alone gives an empty string.
std::string TrimLeft(const std::string& text, const std::string& set) {
    const size_t first = text.find_first_not_of(set);
    return first == std::string::npos ? std::string() : text.substr(first);
}

CBatchOutputDlg::CBatchOutputDlg(const std::string& firstPhotoPath, CWnd* parent)
    : CDialog(IDD, parent), m_firstPhotoPath(firstPhotoPath) {
    SetDialogUnitsSize(kWidthDlu, kHeightDlu);
}

// Places the controls in pixels, with y as the running top edge of the next row. Captions are
// mostly left empty here, since OnInitDialog sets them from the language table. Creation order is
// also the tab order, so moving a Create call changes how the keyboard walks the dialog.
void CBatchOutputDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kWidthDlu, kHeightDlu));
    const int gap = 10, row = 24, inner = 12, caption = 20;
    // The left column takes three fifths of the width, with the gap centred on the border: at 1000
    // pixels it ends at 595, the right column starts at 605 and ends at 990.
    const int leftEnd = size.cx * 3 / 5 - gap / 2, rightStart = leftEnd + gap, right = size.cx - gap;
    constexpr DWORD kTab = kShown | WS_TABSTOP;
    constexpr DWORD kRadio = kTab | BS_AUTORADIOBUTTON;
    constexpr DWORD kList = kTab | DWORD(CBS_DROPDOWNLIST);
    constexpr int kDrop = 160;  // room for the open lists of the combo boxes

    // Where the files go.
    int y = gap;
    const int x = gap + inner, xEnd = leftEnd - inner;
    // The height covers the five rows placed below: three radio buttons, the path under the first
    // one, and the line with the browse button. Adding a row means raising the 5 here as well.
    m_destinationGroup.Create("", kShown | BS_GROUPBOX, CRect(gap, y, leftEnd, y + caption + 5 * row + 8), this,
                              kDestinationGroupId);
    y += caption;
    m_folderFirst.Create("", kRadio, CRect(x, y, xEnd, y + row), this, kFolderFirstId);
    y += row;
    // A folder deeper than its line is shortened in its middle, its ends shown.
    m_firstPath.Create("", kShown | SS_PATHELLIPSIS, CRect(x + 24, y, xEnd, y + row), this, kFirstPathId);
    y += row;
    m_folderEach.Create("", kRadio, CRect(x, y, xEnd, y + row), this, kFolderEachId);
    y += row;
    m_folderChosen.Create("", kRadio, CRect(x, y, xEnd, y + row), this, kFolderChosenId);
    y += row;
    m_browse.Create("...", kTab, CRect(x + 24, y, x + 60, y + row - 2), this, kBrowseId);
    m_chosenPath.Create("", kShown | SS_PATHELLIPSIS, CRect(x + 68, y + 2, xEnd, y + row), this, kChosenPathId);
    y += row + 8 + gap;

    // How they are named: the choice, the name parts, then what the rule takes.
    m_namingGroup.Create("", kShown | BS_GROUPBOX, CRect(gap, y, leftEnd, size.cy - 52), this, kNamingGroupId);
    y += caption;
    const int half = (xEnd - x) / 2;
    m_nameOriginal.Create("", kRadio, CRect(x, y, x + half, y + row), this, kNameOriginalId);
    m_nameNew.Create("", kRadio, CRect(x + half, y, xEnd, y + row), this, kNameNewId);
    y += row + 6;
    const int part = (xEnd - x) / 4;
    m_prefix.Create(kTab | ES_AUTOHSCROLL, CRect(x, y, x + part, y + row + 4), this, kPrefixId);
    // The rule list takes the half left between the two name parts, less 6 pixels on each side.
    // Like the other combo boxes its height includes kDrop, because Windows counts the open list
    // in a combo box's height.
    m_rule.Create(kList, CRect(x + part + 6, y, xEnd - part - 6, y + row + 4 + kDrop), this, kRuleId);
    m_postfix.Create(kTab | ES_AUTOHSCROLL, CRect(xEnd - part, y, xEnd, y + row + 4), this, kPostfixId);
    y += row + 4 + gap;

    // Shared by the separator, date/time and number boxes, which hold one row each: 20 + 24 + 14 =
    // 58 pixels.
    const int groupHeight = caption + row + 14;
    const int sx = x + inner;
    m_separatorGroup.Create("", kShown | BS_GROUPBOX, CRect(x, y, xEnd, y + groupHeight), this, kSeparatorGroupId);
    m_separator.Create(kList, CRect(sx, y + caption, sx + 100, y + caption + row + 4 + kDrop), this, kSeparatorId);
    // Starts 12 pixels after the 100-pixel separator list; what remains up to the inner margin is
    // split evenly among the three date choices.
    const int datesLeft = sx + 112, dateWidth = (xEnd - inner - datesLeft) / 3;
    CButton* dates[] = {&m_dateToday, &m_dateFile, &m_dateShot};
    const int dateIds[] = {kDateTodayId, kDateFileId, kDateShotId};
    for (int i = 0; i < 3; ++i)
        dates[i]->Create(
            "", kRadio,
            CRect(datesLeft + i * dateWidth, y + caption + 2, datesLeft + (i + 1) * dateWidth, y + caption + 2 + row),
            this, dateIds[i]);
    y += groupHeight + 6;

    // The date/time box gets 55% of the width and the number box the rest, each giving up 3 pixels
    // at the border between them.
    const int mid = x + (xEnd - x) * 11 / 20;
    m_dateTimeGroup.Create("", kShown | BS_GROUPBOX, CRect(x, y, mid - 3, y + groupHeight), this, kDateTimeGroupId);
    // Two lists share the box with three margins: left, between and right. With x at 22 and mid at
    // 242 that is (239 - 22 - 36) / 2, so 90 pixels each.
    const int formatWidth = (mid - 3 - x - 3 * inner) / 2;
    m_dateFormat.Create(kList, CRect(sx, y + caption, sx + formatWidth, y + caption + row + 4 + kDrop), this,
                        kDateFormatId);
    m_timeFormat.Create(
        kList,
        CRect(sx + formatWidth + inner, y + caption, sx + 2 * formatWidth + inner, y + caption + row + 4 + kDrop), this,
        kTimeFormatId);
    m_numberGroup.Create("", kShown | BS_GROUPBOX, CRect(mid + 3, y, xEnd, y + groupHeight), this, kNumberGroupId);
    const int nx = mid + 3 + inner;
    m_startNo.Create(kTab | ES_NUMBER, CRect(nx, y + caption, nx + 80, y + caption + row + 4), this, kStartNoId);
    // UDS_AUTOBUDDY attaches the spin control to the window created just before it, so this must
    // directly follow m_startNo. UDS_ALIGNRIGHT then moves it to that field's edge, which is why
    // its own rectangle starts at 0, 0. UDS_NOTHOUSANDS keeps separators out of the text:
    // LeadingNumber would read "1,000" as 1.
    m_startNoSpin.Create(kShown | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                         CRect(0, 0, 22, row + 4), this, kStartNoSpinId);
    m_digits.Create(kList, CRect(nx + 88, y + caption, xEnd - inner, y + caption + row + 4 + kDrop), this, kDigitsId);
    y += groupHeight + gap;
    m_example.Create("", kShown | SS_LEFT, CRect(x, y, xEnd, y + 2 * row), this, kExampleId);

    // The format, the quality and the rest, on the right.
    const int rx = rightStart + inner, rxEnd = right - inner;
    // The right column starts again at the top, so y is reset and owes nothing to the left column.
    y = gap;
    m_formatGroup.Create("", kShown | BS_GROUPBOX, CRect(rightStart, y, right, y + caption + 3 * row + 12), this,
                         kFormatGroupId);
    m_format.Create(kList, CRect(rx, y + caption, rxEnd, y + caption + row + 4 + kDrop), this, kFormatId);
    m_formatComment.Create("", kShown | SS_LEFT, CRect(rx, y + caption + row + 8, rxEnd, y + caption + 3 * row + 8),
                           this, kFormatCommentId);
    y += caption + 3 * row + 12 + gap;
    m_qualityGroup.Create("", kShown | BS_GROUPBOX, CRect(rightStart, y, right, y + caption + 4 * row), this,
                          kQualityGroupId);
    m_qualitySlider.Create(kTab | TBS_HORZ, CRect(rx, y + caption, rxEnd - 50, y + caption + row + 6), this,
                           kQualitySliderId);
    m_qualityNumber.Create("", kShown | SS_RIGHT, CRect(rxEnd - 46, y + caption + 4, rxEnd, y + caption + 4 + row),
                           this, kQualityNumberId);
    const int ends = y + caption + row + 6;
    m_qualityLow.Create("", kShown | SS_LEFT, CRect(rx, ends, rx + 140, ends + row), this, kQualityLowId);
    m_qualityHigh.Create("", kShown | SS_RIGHT, CRect(rxEnd - 50 - 140, ends, rxEnd - 50, ends + row), this,
                         kQualityHighId);
    m_qualityComment.Create("", kShown | SS_LEFT, CRect(rx, ends + row + 2, rxEnd, y + caption + 4 * row - 4), this,
                            kQualityCommentId);
    y += caption + 4 * row + gap;
    m_etcGroup.Create("", kShown | BS_GROUPBOX, CRect(rightStart, y, right, y + caption + 3 * row + 16), this,
                      kEtcGroupId);
    y += caption;
    m_keepExif.Create("", kTab | BS_AUTOCHECKBOX, CRect(rx, y, rxEnd, y + row), this, kKeepExifId);
    y += row;
    m_keepTime.Create("", kTab | BS_AUTOCHECKBOX, CRect(rx, y, rxEnd, y + row), this, kKeepTimeId);
    y += row + 4;
    m_dpiCheck.Create("DPI", kTab | BS_AUTOCHECKBOX, CRect(rx, y, rx + 70, y + row), this, kDpiCheckId);
    // Created without kShown and so hidden at first; UpdateControls shows it while the DPI box is
    // ticked. CBS_DROPDOWN lets the user type a value that is not in the list, which is why
    // StoreDpi reads the text and not the selection.
    m_dpiBox.Create(WS_TABSTOP | DWORD(CBS_DROPDOWN) | DWORD(CBS_AUTOHSCROLL),
                    CRect(rx + 76, y - 4, rx + 236, y + row + kDrop), this, kDpiBoxId);

    m_ok.Create("", kTab | BS_DEFPUSHBUTTON, CRect(right - 200, size.cy - 42, right - 106, size.cy - 12), this, IDOK);
    m_cancel.Create("", kTab, CRect(right - 94, size.cy - 42, right, size.cy - 12), this, IDCANCEL);

    // The framework makes each radio button a group of its own; each row is one choice.
    JoinRadioGroup({&m_folderFirst, &m_folderEach, &m_folderChosen});
    JoinRadioGroup({&m_nameOriginal, &m_nameNew});
    JoinRadioGroup({&m_dateToday, &m_dateFile, &m_dateShot});
}

// Fills the controls from the options. Setting an edit's text sends EN_CHANGE just as typing does,
// so m_ready stays false until the end; otherwise OnCommand would write values back while the
// dialog is only partly filled. Without options the flag stays false and commands go straight to
// the base class.
BOOL CBatchOutputDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_ready = false;
    COptions* options = COptions::GetInstance(true);
    if (options == nullptr) return TRUE;

    // The list index is itself the stored rule number, and the same holds for the separator and
    // format lists below. The items must therefore be added in table order and the lists left
    // unsorted.
    for (int i = 0; i < GetNamingRuleCount(); ++i) m_rule.AddString(GetNamingRuleName(i));
    m_rule.SetCurSel(options->batchNameRule);
    for (int i = 0; i < GetSeparatorCount(); ++i) m_separator.AddString(GetSeparatorName(i));
    m_separator.SetCurSel(options->batchSepType);
    for (int i = 0; i < GetFormatCount(); ++i) {
        m_dateFormat.AddString(GetDateFormatName(i));
        m_timeFormat.AddString(GetTimeFormatName(i));
    }
    m_dateFormat.SetCurSel(options->batchDateFormat);
    m_timeFormat.SetCurSel(options->batchTimeFormat);

    // The range has to come before the position, because an up-down control holds a new position
    // to its current range.
    m_startNoSpin.SetRange32(0, kMaxStartNumber);
    m_startNoSpin.SetPos32(ClampInt(options->batchStartNo, 0, kMaxStartNumber));
    SetWindowTextString(&m_startNo, FormatString("%d", options->batchStartNo));

    for (int digits = 1; digits <= 4; ++digits)
        m_digits.AddString(FormatString(FormatText("rename.digits", "%d Digit(s)").c_str(), digits));
    // A width of 1 to 4 digits sits at index 0 to 3: a stored 3 selects index 2, and a stored 0 is
    // raised to 1 and selects index 0. OnCommand adds the 1 back.
    m_digits.SetCurSel(ClampInt(options->batchNoWidth, 1, 4) - 1);

    // The order defines batchExtType: 0 keeps the original format, then 1 JPG, 2 PNG, 3 BMP and 4
    // GIF. UpdateControls relies on 0 and 1 when it enables the quality slider.
    m_format.AddString(Text("batch.originalformat"));
    for (const char* name : {"JPG", "PNG", "BMP", "GIF"}) m_format.AddString(name);
    m_format.SetCurSel(options->batchExtType);

    m_qualitySlider.SetRange(kMinQuality, kMaxQuality);
    // A stored quality outside the range is shown at the nearest end, so 50 appears as 70.
    m_qualitySlider.SetPos(ClampInt(options->batchJpegQuality, kMinQuality, kMaxQuality));

    // The numbers compared here are the ones OnCommand stores for the same buttons, so both places
    // must change together. A stored value that matches none of them leaves its row with no button
    // on.
    SetChecked(m_folderFirst, options->batchFolderType == 0);
    SetChecked(m_folderEach, options->batchFolderType == 1);
    SetChecked(m_folderChosen, options->batchFolderType == 2);
    SetChecked(m_nameOriginal, options->batchNameType == 0);
    SetChecked(m_nameNew, options->batchNameType == 1);
    SetChecked(m_dateToday, options->batchDateType == 0);
    SetChecked(m_dateFile, options->batchDateType == 1);
    SetChecked(m_dateShot, options->batchDateType == 2);
    SetChecked(m_keepExif, options->batchExifOn);
    SetChecked(m_keepTime, options->batchFmtimeOn);
    SetChecked(m_dpiCheck, options->batchDpiOn);
    // Only shows the folder "output" next to the first photo; the path is not stored in the
    // options.
    SetWindowTextString(&m_firstPath, GetFriendlyPath(JoinPath(GetFileFolder(m_firstPhotoPath), "output")));
    SetWindowTextString(&m_chosenPath, GetFriendlyPath(options->batchFolderLoc));
    SetWindowTextString(&m_prefix, options->batchNamePrefix);
    SetWindowTextString(&m_postfix, options->batchNamePostfix);

    // BuildDpiList fills m_dpiList and returns the index to select. The number leads each item's
    // text, so StoreDpi can read "300 DPI" back as 300.
    const int selected = BuildDpiList(m_dpiList, options->batchDpi);
    for (int dpi : m_dpiList) m_dpiBox.AddString(FormatString("%d DPI", dpi));
    m_dpiBox.SetCurSel(selected);

    SetWindowTextString(this, Text("batch.savetitle"));
    SetWindowTextString(&m_ok, Text("save"));
    SetWindowTextString(&m_cancel, Text("cancel"));
    SetWindowTextString(&m_destinationGroup, Text("batch.destination"));
    SetWindowTextString(&m_folderFirst, Text("batch.destinationfirst"));
    SetWindowTextString(&m_folderEach, Text("batch.destinationeach"));
    SetWindowTextString(&m_folderChosen, Text("batch.destinationfolder"));
    SetWindowTextString(&m_namingGroup, Text("batch.naming"));
    SetWindowTextString(&m_nameOriginal, Text("batch.namingoriginal"));
    SetWindowTextString(&m_nameNew, Text("batch.namingnew"));
    SetWindowTextString(&m_separatorGroup, Text("rename.separator"));
    SetWindowTextString(&m_dateToday, Text("rename.todaydate"));
    SetWindowTextString(&m_dateFile, Text("rename.filedate"));
    SetWindowTextString(&m_dateShot, Text("rename.photographydate"));
    SetWindowTextString(&m_dateTimeGroup, Text("rename.naming_datetime"));
    SetWindowTextString(&m_numberGroup, Text("rename.startingnumber"));
    SetWindowTextString(&m_formatGroup, Text("batch.format"));
    SetWindowTextString(&m_formatComment, Text("batch.formatcomment"));
    SetWindowTextString(&m_qualityGroup, Text("jpgquality.title"));
    SetWindowTextString(&m_qualityLow, Text("jpgquality.low"));
    SetWindowTextString(&m_qualityHigh, Text("jpgquality.high"));
    SetWindowTextString(&m_qualityComment, Text("jpgquality.comment"));
    SetWindowTextString(&m_etcGroup, Text("batch.etc"));
    SetWindowTextString(&m_keepExif, Text("batch.keepexif"));
    SetWindowTextString(&m_keepTime, Text("batch.keepfmtime"));

    // From here on, messages from the controls change the options.
    m_ready = true;
    UpdateControls();
    return TRUE;
}

// Brings the dialog in line with the options: which controls are enabled, the quality number, the
// example name and the DPI box. It changes no option itself, so it can be called after any change.
// The handle test makes it do nothing before the example line exists.
void CBatchOutputDlg::UpdateControls() {
    COptions* options = COptions::GetInstance(true);
    if (options == nullptr || m_example.GetSafeHwnd() == nullptr) return;
    SetWindowTextString(&m_qualityNumber, FormatString("%d", m_qualitySlider.GetPos()));

    m_firstPath.EnableWindow(options->batchFolderType == 0);
    m_browse.EnableWindow(options->batchFolderType == 2);
    m_chosenPath.EnableWindow(options->batchFolderType == 2);

    // Quality matters for JPG output, and also for the original format, since the photo may itself
    // be a JPG.
    const bool quality = options->batchExtType == 0 || options->batchExtType == 1;
    m_qualitySlider.EnableWindow(quality);
    m_qualityNumber.EnableWindow(quality);

    const bool newName = options->batchNameType == 1;
    const int rule = options->batchNameRule;
    // A rule's parts count only while new names are chosen; with original names all the naming
    // fields are disabled, whatever rule is stored.
    const bool number = newName && NamingRuleHasNumber(rule);
    const bool date = newName && NamingRuleHasDate(rule);
    // The element type is spelled out because the controls are of different classes, and a plain
    // braced list could not settle on one pointer type.
    for (CWnd* control : std::initializer_list<CWnd*>{&m_rule, &m_prefix, &m_postfix}) control->EnableWindow(newName);
    for (CWnd* control : std::initializer_list<CWnd*>{&m_startNo, &m_startNoSpin, &m_digits})
        control->EnableWindow(number);
    for (CWnd* control : std::initializer_list<CWnd*>{&m_dateToday, &m_dateFile, &m_dateShot, &m_dateFormat})
        control->EnableWindow(date);
    m_timeFormat.EnableWindow(newName && NamingRuleHasTime(rule));
    m_separator.EnableWindow(newName && NamingRuleHasSeparator(rule));

    // Runs the stored settings on the sample name, so the line shows the effect of the actual
    // naming code. The prefix is trimmed here too, so the example does not depend on the stored
    // one being trimmed already. An empty result is taken as an invalid name, and the message
    // replaces the example.
    const std::string name =
        ExpandFileNamePattern(FileNameItem{kSampleFile, ""}, options->batchExtType, newName, rule,
                              options->batchDateType, options->batchSepType, options->batchDateFormat,
                              options->batchTimeFormat, TrimLeft(options->batchNamePrefix, kNameBlanks),
                              options->batchNamePostfix, options->batchStartNo, options->batchNoWidth);
    const std::string example =
        name.empty()
            ? GetInvalidNameMessage()
            : FormatString(FormatText("rename.example", "Ex) %s will change to %s").c_str(), kSampleFile, name.c_str());
    // Only a change repaints: the example follows every key typed into the name parts.
    if (GetWindowString(&m_example) != example) SetWindowTextString(&m_example, example);

    Show(m_dpiBox, IsChecked(m_dpiCheck));
}

// Opens the folder dialog at the current choice; when it returns false, the stored folder and the
// label stay as they were. The options get the path as chosen, while the label gets its
// GetFriendlyPath form. OnCommand calls UpdateControls afterwards.
void CBatchOutputDlg::BrowseFolder() {
    COptions* options = COptions::GetInstance(true);
    if (options == nullptr) return;
    std::string chosen;
    if (!AfxBrowseForFolder(this, options->batchFolderLoc, Text("save.selectsavefolder"), 0, 0, chosen)) return;
    options->batchFolderLoc = chosen;
    SetWindowTextString(&m_chosenPath, GetFriendlyPath(chosen));
}

// Takes the number at the start of the box's text, whether picked or typed: "300 DPI" and "300"
// both store 300, while an empty text or one that starts with a letter stores 0. OnOK is the only
// caller, so a resolution changed before a cancel is not stored.
void CBatchOutputDlg::StoreDpi() {
    if (COptions* options = COptions::GetInstance(true)) {
        const int dpi = LeadingNumber(GetWindowString(&m_dpiBox));
        options->batchDpi = dpi < 1 ? 0 : dpi;
    }
}

// Stores the typed number held to the range without rewriting the field: "50000" stores 32767 and
// an empty field stores 0. The m_ready test keeps the texts set during OnInitDialog from being
// taken as input.
void CBatchOutputDlg::StoreStartNumber() {
    COptions* options = COptions::GetInstance(true);
    if (!m_ready || options == nullptr) return;
    options->batchStartNo = ClampInt(LeadingNumber(GetWindowString(&m_startNo)), 0, kMaxStartNumber);
}

// Closes the dialog once the name parts are acceptable. The resolution is stored first, so it is
// kept even if a name part is then refused. With original names the prefix and postfix are not
// used, so they are not checked.
void CBatchOutputDlg::OnOK() {
    StoreDpi();
    COptions* options = COptions::GetInstance(true);
    if (options == nullptr || options->batchNameType == 0) {
        EndDialog(IDOK);
        return;
    }
    const std::pair<const std::string, CEdit*> parts[] = {
        {TrimLeft(options->batchNamePrefix, kNameBlanks), &m_prefix},
        {options->batchNamePostfix, &m_postfix},
    };
    // Prefix before postfix: the first part refused gets the focus and the dialog stays open, so a
    // second bad part is reported only at the next OK.
    for (const auto& [text, edit] : parts) {
        if (!IsValidNamePart(text)) {
            AfxMessageBox(GetInvalidNameMessage(), MB_OK | MB_ICONWARNING);
            edit->SetFocus();
            return;
        }
    }
    EndDialog(IDOK);
}

// Stores the changed control's value in its option, then refreshes the dialog. The notification
// code picks the branch and the control id the option. Ids not listed, OK and Cancel among them,
// go on to the base class.
BOOL CBatchOutputDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    COptions* options = COptions::GetInstance(true);
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (options == nullptr || !m_ready) return CDialog::OnCommand(wParam, lParam);
    bool handled = true;
    // A radio button going off tells its click too; only the one coming on counts.
    const auto* button = dynamic_cast<const CButton*>(GetDlgItem(id));
    // The button type is a number in the low style bits, not a set of flags, so it must be masked
    // and compared as a whole. A plain AND would also match check boxes, as BS_AUTOCHECKBOX (3)
    // and BS_AUTORADIOBUTTON (9) share a bit.
    const bool radioOff =
        button != nullptr && (button->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON && !IsChecked(*button);
    if (code == BN_CLICKED && radioOff) {
        return TRUE;
    } else if (code == BN_CLICKED) {
        switch (id) {
        case kFolderFirstId: options->batchFolderType = 0; break;
        case kFolderEachId: options->batchFolderType = 1; break;
        case kFolderChosenId: options->batchFolderType = 2; break;
        case kBrowseId: BrowseFolder(); break;
        case kNameOriginalId: options->batchNameType = 0; break;
        case kNameNewId: options->batchNameType = 1; break;
        case kDateTodayId: options->batchDateType = 0; break;
        case kDateFileId: options->batchDateType = 1; break;
        case kDateShotId: options->batchDateType = 2; break;
        // An automatic check box has already switched when its click arrives, so its state is the
        // new value.
        case kKeepExifId: options->batchExifOn = IsChecked(m_keepExif); break;
        case kKeepTimeId: options->batchFmtimeOn = IsChecked(m_keepTime); break;
        case kDpiCheckId:
            options->batchDpiOn = IsChecked(m_dpiCheck);
            // The box must be visible before it can sensibly take the focus, so the refresh comes
            // first; the early return avoids running it a second time below.
            UpdateControls();
            if (options->batchDpiOn) m_dpiBox.SetFocus();
            return TRUE;
        default: handled = false; break;
        }
    } else if (code == CBN_SELCHANGE) {
        switch (id) {
        case kRuleId: options->batchNameRule = m_rule.GetCurSel(); break;
        case kSeparatorId: options->batchSepType = m_separator.GetCurSel(); break;
        case kDateFormatId: options->batchDateFormat = m_dateFormat.GetCurSel(); break;
        case kTimeFormatId: options->batchTimeFormat = m_timeFormat.GetCurSel(); break;
        // Index 0 stands for one digit, the reverse of the mapping in OnInitDialog.
        case kDigitsId: options->batchNoWidth = m_digits.GetCurSel() + 1; break;
        case kFormatId: options->batchExtType = m_format.GetCurSel(); break;
        default: handled = false; break;
        }
    } else if (code == EN_CHANGE) {
        switch (id) {
        // Only the stored prefix is trimmed; the field keeps what was typed, so the caret does not
        // jump while the user is typing.
        case kPrefixId: options->batchNamePrefix = TrimLeft(GetWindowString(&m_prefix), kNameBlanks); break;
        case kPostfixId: options->batchNamePostfix = GetWindowString(&m_postfix); break;
        // The spin arrows end up here as well, since they change the number by rewriting the
        // field's text.
        case kStartNoId: StoreStartNumber(); break;
        default: handled = false; break;
        }
    } else {
        handled = false;
    }
    if (!handled) return CDialog::OnCommand(wParam, lParam);
    // Comes after the store because the enabled states and the example are worked out from the
    // options.
    UpdateControls();
    return TRUE;
}

// Follows the quality slider and passes every notification on to the base class. The handle test
// is needed because CreateControls makes the slider before its number label, so a notification may
// arrive in between.
BOOL CBatchOutputDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header != nullptr && wParam == kQualitySliderId && m_qualityNumber.GetSafeHwnd() != nullptr) {
        // While dragged only the number follows; the setting is taken at the release (or a key).
        SetWindowTextString(&m_qualityNumber, FormatString("%d", m_qualitySlider.GetPos()));
        COptions* options = COptions::GetInstance(true);
        // The slider holds the mouse capture during a drag, so its repaints are not stored then:
        // dragging from 80 to 95 updates the number on the way and stores 95 at the release. A key
        // moves it without capture, and the repaint that follows stores the position.
        const bool dragging = CWnd::GetCapture() == &m_qualitySlider;
        if (options != nullptr && m_ready &&
            (header->code == NM_RELEASEDCAPTURE || (header->code == NM_CUSTOMDRAW && !dragging)))
            options->batchJpegQuality = m_qualitySlider.GetPos();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
