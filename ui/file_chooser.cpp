#include "file_chooser.h"

#include "text.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

std::optional<wxString> RunFileDialog(wxFileDialog& dialog)
{
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath();
}

class CFileDialogChooser final : public IFileChooser {
public:
    std::optional<wxString> ChooseFileToOpen(wxWindow* owner, std::span<const FilterPair> filters) override
    {
        wxFileDialog dialog(owner, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString, WildcardOf(filters),
                            wxFD_OPEN);
        return RunFileDialog(dialog);
    }

    std::optional<wxString> ChooseFileToSave(wxWindow* owner, std::span<const FilterPair> filters,
                                             const wxString& initialPath) override
    {
        const wxFileName initial(initialPath);
        wxFileDialog dialog(owner, wxFileSelectorPromptStr, initial.GetPath(), initial.GetFullName(),
                            WildcardOf(filters), wxFD_SAVE);
        return RunFileDialog(dialog);
    }
};

}  // namespace

std::unique_ptr<IFileChooser> MakeFileDialogChooser()
{
    return std::make_unique<CFileDialogChooser>();
}

wxString WildcardOf(std::span<const FilterPair> filters)
{
    wxString wildcard;
    for (const FilterPair& filter : filters) {
        if (!wildcard.empty())
            wildcard += '|';
        wildcard += FromCore(filter.description) + '|' + FromCore(filter.pattern);
    }
    return wildcard;
}
