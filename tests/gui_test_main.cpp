// The main() of GUI tests: the toolkit is started once with a test
// application, every wx assertion fails the running test, and any modal
// dialog that no test expects is answered with Cancel and reported.
#include "gui_support.h"
#include "system_leaks.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class UnexpectedDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<CMainDlg*>(dialog))
            return wxID_NONE;
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void FailTestOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                      const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion " << condition.utf8_string() << " in " << function.utf8_string() << ": "
        << message.utf8_string();
}

}  // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return kSystemLeakSuppressions;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "GUI tests need an X display; scripts/test runs them under Xvfb\n");
        return 1;
    }
    wxSetAssertHandler(FailTestOnAssert);
    UnexpectedDialogHook unexpected;
    unexpected.Register();
    const int result = RUN_ALL_TESTS();
    unexpected.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
