// The toolkit's floor for the start-up benchmark: the least a wxWidgets
// program does to show a dialog with a painted child window. It paints once,
// prints the wall-clock time of that paint as the desktop program does with
// MONOFRAME_EXIT_AFTER_FIRST_PAINT ("first-paint SECONDS.NANOSECONDS"), and ends.
// With --text it also draws one line of text in that paint, and so loads the
// toolkit's font machinery, as any window with text does.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>

#include <cstdio>
#include <ctime>

namespace {

class FloorApp : public wxApp {
public:
    bool OnInit() override
    {
        wxDialog dialog(nullptr, wxID_ANY, "Floor", wxDefaultPosition, wxSize(640, 400));
        wxWindow view(&dialog, wxID_ANY, wxPoint(0, 0), wxSize(640, 340));
        bool painted = false;
        const bool withText = argc > 1 && argv[1] == "--text";
        view.Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
            wxPaintDC dc(&view);
            dc.SetBackground(*wxLIGHT_GREY_BRUSH);
            dc.Clear();
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(284, 163, 72, 14);
            if (withText)
                dc.DrawText("72 x 14", 284, 180);
            if (painted)
                return;
            painted = true;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-paint %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            std::fflush(stdout);
            dialog.CallAfter([&dialog] { dialog.EndModal(wxID_OK); });
        });
        dialog.Centre();
        dialog.ShowModal();
        return true;
    }
    int OnRun() override { return 0; }
};

}  // namespace

wxIMPLEMENT_APP(FloorApp);
