#pragma once

// Support for tests that drive the real main window under an X server.

#include "bitmap.h"
#include "file_chooser.h"
#include "gui_test_support.h"
#include "main_dlg.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Modal dialogs inside wxTEST_DIALOG: a failed expectation fails the test, and
// an unexpected dialog is answered with Cancel instead of opening for real.
class StrictModalHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dialog) override;
    void ReportFailure(const wxString& message) override;
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS StrictModalHook

// Outside wxTEST_DIALOG: any dialog but the main window is a test failure and
// is answered with Cancel, so that no test hangs on a box nobody answers.
class UnexpectedDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// What a message box showed.
struct ShownBox {
    std::string message;
    std::string caption;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Expects a wxMessageDialog, records it and answers with `answer`.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    ExpectBox(ShownBox& shown, int answer = wxID_OK) : m_shown(&shown), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override;

private:
    ShownBox* m_shown;
    int m_answer;
};

// The icon bits of a message box style.
long IconOf(long style);

// Answers the main window's file questions from a list of prepared answers
// and records what was asked. A question with no answer left is a test failure.
class FakeChooser final : public IFileChooser {
public:
    struct Question {
        bool save = false;
        wxString wildcard;
        wxString initialPath;
    };

    std::deque<std::optional<wxString>> answers;
    std::vector<Question> questions;

    std::optional<wxString> ChooseFileToOpen(wxWindow* owner, std::span<const FilterPair> filters) override;
    std::optional<wxString> ChooseFileToSave(wxWindow* owner, std::span<const FilterPair> filters,
                                             const wxString& initialPath) override;

private:
    std::optional<wxString> Answer(Question question);
};

void PrintTo(const CBitmap& picture, std::ostream* out);

// A picture with a recognisable pattern: a border and a diagonal.
CBitmap PatternPicture(int width, int height);

// A fresh main window with a fake chooser, and a scratch folder for files.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Gives the window the toolkit's file dialogs in place of the fake chooser.
    void UseRealFileDialogs();
    // Creates the window and shows it, waiting until it is on screen and painted.
    void ShowWindow();
    // Sends a command as the toolbar does when one of its buttons is clicked.
    void ClickTool(int id);

    // A folder inside the scratch folder, its name relative to it, whose full
    // path leaves no room for a file name under the core's path limit.
    std::string LongFolder() const;
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string WriteOta(const std::string& name, const CBitmap& picture) const;
    std::string WriteBmp(const std::string& name, const CBitmap& picture) const;
    static std::vector<std::uint8_t> ReadFile(const std::string& path);

    UnexpectedDialogHook m_unexpectedDialogs;
    std::filesystem::path m_folder;
    FakeChooser* m_chooser = nullptr;
    std::unique_ptr<CMainDlg> m_dlg;
    int m_viewPaints = 0;
};
