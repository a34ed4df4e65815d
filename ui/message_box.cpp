#include "message_box.h"

#include "string_table.h"
#include "text.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace {

wxWindow* MainWindowOnScreen()
{
    wxWindow* window = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return window && window->IsShownOnScreen() ? window : nullptr;
}

}  // namespace

void AfxMessageBox(const wxString& text, BoxStyle style)
{
    const long icon = style == BoxStyle::Error ? wxICON_ERROR : wxICON_EXCLAMATION;
    wxMessageDialog box(MainWindowOnScreen(), text, FromCore(kAppName), wxOK | icon);
    box.ShowModal();
}

void ShowFailure(const Failure& failure)
{
    AfxMessageBox(FromCore(failure.message), failure.style);
}
