#include "main_dlg.h"

#include "about_dlg.h"
#include "font_preload.h"
#include "images.h"
#include "message_box.h"
#include "open_picture.h"
#include "properties.h"
#include "resource.h"
#include "save_picture.h"
#include "string_table.h"
#include "text.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <array>

namespace {

// Dialog units of the main window's client area.
constexpr int kClientWidthDu = 320;
constexpr int kClientHeightDu = 200;
// The toolbar ends this far above the bottom edge; the view ends this far
// above the toolbar.
constexpr int kToolBarBottomMargin = 15;
constexpr int kViewToolBarGap = 5;

constexpr int kToolImageSide = 16;

struct ToolEntry {
    int command;  // 0 for a separator
    int image;
};

constexpr std::array<ToolEntry, 6> kToolEntries{{
    {ID_OPEN, 0},
    {ID_SAVE_TO, 1},
    {0, 0},
    {ID_PROPERTIES, 3},
    {0, 0},
    {ID_ABOUT, 4},
}};

// Alt+Enter is the desktop's key for properties. Ctrl+plus comes with Shift
// where plus is a shifted key, and as Ctrl+= on many keyboards; the keypad's
// keys count too.
wxAcceleratorTable Accelerators()
{
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'O', ID_OPEN},
        {wxACCEL_CTRL, 'S', ID_SAVE_TO},
        {wxACCEL_ALT, WXK_RETURN, ID_PROPERTIES},
        {wxACCEL_ALT, WXK_NUMPAD_ENTER, ID_PROPERTIES},
        {wxACCEL_NORMAL, WXK_F1, ID_ABOUT},
        {wxACCEL_CTRL, '+', ID_ZOOM_IN},
        {wxACCEL_CTRL | wxACCEL_SHIFT, '+', ID_ZOOM_IN},
        {wxACCEL_CTRL, '=', ID_ZOOM_IN},
        {wxACCEL_CTRL | wxACCEL_SHIFT, '=', ID_ZOOM_IN},
        {wxACCEL_CTRL, WXK_NUMPAD_ADD, ID_ZOOM_IN},
        {wxACCEL_CTRL, '-', ID_ZOOM_OUT},
        {wxACCEL_CTRL, WXK_NUMPAD_SUBTRACT, ID_ZOOM_OUT},
        {wxACCEL_CTRL, '0', ID_ZOOM_RESET},
        {wxACCEL_CTRL, WXK_NUMPAD0, ID_ZOOM_RESET},
    };
    return wxAcceleratorTable(static_cast<int>(std::size(entries)), entries);
}

wxString WithDefaultExtension(const wxString& path, std::string_view extension)
{
    return wxFileName(path).HasExt() ? path : path + '.' + FromCore(extension);
}

// `text` with `path` in place of its "%s".
wxString WithPath(std::string_view text, const wxString& path)
{
    wxString result = FromCore(text);
    result.Replace("%s", path, false);
    return result;
}

// The kind that Save To writes: its flag is true for an OTA file, false for
// the kind that an OTA picture is converted to.
PictureFormat SaveFormat(bool asOta)
{
    return asOta ? PictureFormat::Ota : ConvertedFormat(PictureFormat::Ota);
}

bool ConfirmReplace(wxWindow* owner, const wxString& path)
{
    wxMessageDialog box(owner, WithPath(kConfirmReplace, path), FromCore(kAppName),
                        wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
    return box.ShowModal() == wxID_YES;
}

}  // namespace

CMainDlg::CMainDlg(std::unique_ptr<IFileChooser> chooser)
    : m_hIcon(ApplicationIcons()), m_hAccel(Accelerators()), m_pFileChooser(std::move(chooser))
{
}

int CMainDlg::DoModal()
{
    if (!GetHandle() && !CreateMainWindow())
        return wxID_CANCEL;
    Centre(wxBOTH);
    return ShowModal();
}

bool CMainDlg::CreateMainWindow()
{
    FontPreload fonts;
    if (!Create(nullptr, wxID_ANY, FromCore(kAppName), wxDefaultPosition, wxDefaultSize,
                wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX))
        return false;
    fonts.Wait();
    SetClientSize(ConvertDialogToPixels(wxSize(kClientWidthDu, kClientHeightDu)));
    SetSizeHints(GetSize(), GetSize());
    m_wndView.Create(this);
    if (!CreateToolBar())
        return false;
    LayOutChildren();

    SetIcons(m_hIcon);
    SetAcceleratorTable(m_hAccel);
    DragAcceptFiles(true);
    Bind(wxEVT_TOOL, &CMainDlg::OnToolbarCommand, this, kFirstCommandId, kLastCommandId);
    Bind(wxEVT_MENU, &CMainDlg::OnZoomCommand, this, kFirstZoomCommandId, kLastZoomCommandId);
    Bind(wxEVT_DROP_FILES, &CMainDlg::OnDropFiles, this);
    Bind(wxEVT_CHAR_HOOK, &CMainDlg::OnCharHook, this);
    m_wndView.SetBitmap(&m_bitmap);
    return true;
}

bool CMainDlg::CreateToolBar()
{
    if (!m_wndToolBar.Create(this, IDC_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                             wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER))
        return false;
    m_wndToolBar.SetToolBitmapSize(wxSize(kToolImageSide, kToolImageSide));
    wxImage strip = ToolbarStrip().ConvertToImage();
    strip.SetMaskColour(0, 255, 0);
    for (const ToolEntry& entry : kToolEntries) {
        if (entry.command == 0) {
            m_wndToolBar.AddSeparator();
            continue;
        }
        const wxRect cell(entry.image * kToolImageSide, 0, kToolImageSide, kToolImageSide);
        // The label is not shown (the toolbar shows images only); it is the
        // button's accessible name.
        const wxString tooltip = FromCore(LoadStringResource(entry.command));
        m_wndToolBar.AddTool(entry.command, tooltip, wxBitmap(strip.GetSubImage(cell)), tooltip);
    }
    return m_wndToolBar.Realize();
}

// The toolbar is centred near the bottom at its natural size; the view takes
// the whole width above it.
void CMainDlg::LayOutChildren()
{
    const wxSize client = GetClientSize();
    const wxSize bar = m_wndToolBar.GetBestSize();
    m_wndToolBar.SetSize(client.x / 2 - bar.x / 2, client.y - bar.y - kToolBarBottomMargin, bar.x, bar.y);
    m_wndView.SetSize(0, 0, client.x, client.y - bar.y - kToolBarBottomMargin - kViewToolBarGap);
}

bool CMainDlg::OpenFile(std::string path)
{
    m_strPathName = std::move(path);
    const bool loaded = LoadFile(m_strPathName);
    if (loaded && m_wndView.GetHandle())
        m_wndView.SetBitmap(&m_bitmap);
    return loaded;
}

bool CMainDlg::LoadFile(const std::string& path)
{
    m_bitmap.DeleteObject();
    LoadOutcome outcome = LoadPicture(path);
    if (outcome.failure) {
        ShowFailure(BoxOwner(), *outcome.failure, path);
        return false;
    }
    m_bitmap = std::move(outcome.picture);
    m_bLoadedFromBmp = ConvertedFormat(outcome.format) == PictureFormat::Ota;
    return true;
}

bool CMainDlg::SaveFile(std::string path, bool asOta)
{
    return SaveFileAs(std::move(path), asOta, ReplaceMode::ReplaceExisting);
}

bool CMainDlg::SaveFileAs(const std::string& path, bool asOta, ReplaceMode mode)
{
    if (const auto failure = SavePicture(m_bitmap, path, SaveFormat(asOta), mode)) {
        ShowFailure(BoxOwner(), *failure, path);
        return false;
    }
    return true;
}

wxWindow* CMainDlg::BoxOwner()
{
    return GetHandle() ? this : nullptr;
}

// The command runs once the event that asked for it has been handled, so that
// the box it may open does not run its loop inside that event: the
// accessibility bridge hands over a button's action inside its own message
// dispatch, and answers no further message while that dispatch lasts.
void CMainDlg::OnToolbarCommand(wxCommandEvent& event)
{
    CallAfter(&CMainDlg::RunCommand, event.GetId());
}

void CMainDlg::RunCommand(int id)
{
    switch (id) {
    case ID_OPEN:
        OnOpen();
        break;
    case ID_SAVE_TO:
        OnSaveTo();
        break;
    case ID_PROPERTIES:
        OnProperties();
        break;
    case ID_ABOUT: {
        CAboutDlg dlg(this);
        dlg.ShowModal();
        break;
    }
    default:
        break;
    }
}

void CMainDlg::OnZoomCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_ZOOM_IN:
        m_wndView.ZoomIn();
        break;
    case ID_ZOOM_OUT:
        m_wndView.ZoomOut();
        break;
    case ID_ZOOM_RESET:
        m_wndView.ResetZoom();
        break;
    default:
        break;
    }
}

void CMainDlg::OnOpen()
{
    if (const auto path = m_pFileChooser->ChooseFileToOpen(this, OpenFilters()))
        OpenChosenFile(*path);
}

void CMainDlg::OpenChosenFile(const wxString& path)
{
    if (const auto corePath = ToCorePath(path)) {
        OpenFile(*corePath);
        return;
    }
    AfxMessageBox(BoxOwner(), WithPath(kCannotOpenFile, path));
}

void CMainDlg::OnSaveTo()
{
    if (!m_bitmap.HasPicture())
        return;
    const PictureFormat format = SaveFormat(m_bLoadedFromBmp);
    const std::vector<FilterPair> filters = SaveFilters(format);
    const std::string_view extension = ExtensionOf(format);
    wxString path;
    bool replaceAsked = false;
    do {
        const auto chosen = m_pFileChooser->ChooseFileToSave(this, filters, path);
        if (!chosen)
            return;
        path = WithDefaultExtension(*chosen, extension);
        replaceAsked = wxFileExists(path);
    } while (replaceAsked && !ConfirmReplace(this, path));

    // Only a file that the user agreed to replace is replaced; one that
    // appears after the question is kept.
    if (const auto corePath = ToCorePath(path))
        SaveFileAs(*corePath, m_bLoadedFromBmp, replaceAsked ? ReplaceMode::ReplaceExisting : ReplaceMode::KeepExisting);
    else
        AfxMessageBox(BoxOwner(), FromCore(kCannotCreateFile), BoxStyle::Error);
}

void CMainDlg::OnProperties()
{
    if (!m_bitmap.HasPicture())
        return;
    wxMessageDialog box(this, FromCore(PropertiesText(m_bitmap)), FromCore(kPropertiesCaption), wxOK | wxICON_NONE);
    box.ShowModal();
}

void CMainDlg::OnDropFiles(wxDropFilesEvent& event)
{
    Raise();
    if (event.GetNumberOfFiles() > 0)
        OpenChosenFile(event.GetFiles()[0]);
}

// Escape and Enter end the program at once, wherever the focus is; Alt+Enter
// goes on to the accelerators (Properties).
void CMainDlg::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        EndModal(wxID_CANCEL);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (event.GetModifiers() == wxMOD_ALT) {
            event.Skip();
            break;
        }
        EndModal(wxID_OK);
        break;
    default:
        event.Skip();
        break;
    }
}
