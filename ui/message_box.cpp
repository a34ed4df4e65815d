#include "message_box.h"

#include "string_table.h"
#include "text.h"

#include <wx/msgdlg.h>

void AfxMessageBox(wxWindow* owner, const wxString& text, BoxStyle style)
{
    const long icon = style == BoxStyle::Error ? wxICON_ERROR : wxICON_EXCLAMATION;
    wxMessageDialog box(owner, text, FromCore(kAppName), wxOK | icon);
    box.ShowModal();
}

void ShowFailure(wxWindow* owner, const Failure& failure, std::string_view path)
{
    const FailureBox box = FailureBoxFor(failure, path);
    AfxMessageBox(owner, FromCore(box.text), box.style);
}
