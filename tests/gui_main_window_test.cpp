/*
 * Drives the main window from outside, through tool clicks, key presses, drops and command lines,
 * and checks the picture, view, boxes and files that result. Most tests write their input into a
 * scratch folder, queue replies in m_chooser->answers for the file dialogs to come, act, and then
 * read m_chooser->questions to see what was asked. Message boxes are caught by wxTEST_DIALOG,
 * which answers them and fills a ShownBox for the checks after it. A file may be opened before
 * ShowWindow, and the window then shows it when it appears. The last tests run the window modally,
 * because they check how its loop ends.
 */
#include "window_support.h"

#include "app.h"
#include "bmp_writer.h"
#include "failure_text.h"
#include "open_picture.h"
#include "ota.h"
#include "pbm_writer.h"
#include "pictures.h"
#include "png_writer.h"
#include "resource.h"
#include "string_table.h"

#include <wx/filedlg.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

namespace {

// Checks the real file dialog's configuration and cancels it.
struct ShownFileDialog {
    wxString title;
    wxString wildcard;
    // Starts at -1, a value the tests never expect, so a dialog that was not recorded cannot pass
    // for one showing its first filter.
    int filterIndex = -1;
    long style = 0;
    wxWindow* parent = nullptr;
};

// The caller's struct is filled while the dialog is up, so it must outlive the wxTEST_DIALOG
// statement and is worth reading only after it.
ExpectDialog<wxFileDialog, ShownFileDialog> ExpectFileDialog(ShownFileDialog& shown)
{
    // Copies the settings out as values, because the dialog may be gone by the time the test
    // compares them.
    const auto record = [](wxFileDialog& dialog, ShownFileDialog& seen) {
        seen = {dialog.GetMessage(), dialog.GetWildcard(), dialog.GetFilterIndex(), dialog.GetWindowStyle(),
                dialog.GetParent()};
    };
    return {shown, record, wxID_CANCEL};
}

// The toolkit's patterns are case-sensitive, and its "*.*" needs a dot.
const wxString kOpenWildcard =
    "All Formats|*.[bB][mM][pP];*.[pP][nN][gG];*.[pP][bB][mM];*.[pP][gG][mM];*.[pP][pP][mM];*.[pP][nN][mM];"
    "*.[jJ][pP][gG];*.[jJ][pP][eE][gG];*.[jJ][pP][eE];*.[jJ][fF][iI][fF];*.[gG][iI][fF];*.[wW][eE][bB][pP];*.[oO][tT][aA]|"
    "Bitmap Files (*.bmp)|*.[bB][mM][pP]|PNG Files (*.png)|*.[pP][nN][gG]|"
    "Netpbm Files (*.pbm;*.pgm;*.ppm;*.pnm)|*.[pP][bB][mM];*.[pP][gG][mM];*.[pP][pP][mM];*.[pP][nN][mM]|"
    "JPEG Files (*.jpg;*.jpeg;*.jpe;*.jfif)|*.[jJ][pP][gG];*.[jJ][pP][eE][gG];*.[jJ][pP][eE];*.[jJ][fF][iI][fF]|"
    "GIF Files (*.gif)|*.[gG][iI][fF]|WebP Files (*.webp)|*.[wW][eE][bB][pP]|"
    "SMS Bitmap Files (*.ota)|*.[oO][tT][aA]|All Files|*";
// Save To offers the format that the picture did not come from: this list for a picture counted as
// loaded from BMP, the next one for a picture from OTA. SaveCase points at both strings, so they
// have to live as long as the tests.
const wxString kOtaWildcard = "SMS Bitmap File (*.ota)|*.[oO][tT][aA]|All Files|*";
const wxString kBmpWildcard = "Bitmap File (*.bmp)|*.[bB][mM][pP]|All Files|*";

// For failures of BoxStyle::Plain, which appear with the exclamation icon. The owner is compared
// as a pointer, and nullptr stands for a box shown before there is a window.
void ExpectPlainBox(const ShownBox& box, const std::string& message, wxWindow* owner)
{
    EXPECT_EQ(box.message, message);
    EXPECT_EQ(box.caption, "Monoframe");
    EXPECT_EQ(IconOf(box.style), wxICON_EXCLAMATION);
    EXPECT_EQ(box.parent, owner);
}

// --- start-up -------------------------------------------------------------

TEST_F(MainWindowTest, CommandLineFileIsOpenedBeforeTheWindowAndShownAtItsFirstPaint)
{
    const CBitmap picture = PatternPicture(75, 15);
    const std::string path = WriteOta("logo.ota", picture);

    // The unknown switch is passed over, the first file name is opened and the second is ignored.
    OpenCommandLineFile(*m_dlg, {"-Embedding", path, "second.ota"});
    // No native handle exists yet, which proves that the picture was loaded before the window was
    // created.
    EXPECT_EQ(m_dlg->GetHandle(), nullptr);
    EXPECT_EQ(m_dlg->Picture(), picture);
    EXPECT_FALSE(m_dlg->LoadedFromBmp());

    ShowWindow();
    EXPECT_EQ(m_dlg->View().PictureWidth(), 75);
    EXPECT_EQ(m_dlg->View().PictureHeight(), 15);
}

TEST_F(MainWindowTest, CommandSwitchesKeepTheFileClosed)
{
    const std::string path = WriteOta("logo.ota", PatternPicture(8, 8));
    // Both prefixes and different letter cases appear. The file after the switch is a good one, so
    // only the switch can be what keeps it closed.
    for (const char* command : {"/p", "-pt", "/dde", "-Register", "/unregserver"}) {
        OpenCommandLineFile(*m_dlg, {command, path});
        EXPECT_FALSE(m_dlg->Picture().HasPicture()) << command;
        // A failed open would leave its path here, so an empty name shows that the open was not
        // even tried.
        EXPECT_TRUE(m_dlg->PathName().empty()) << command;
    }
}

TEST_F(MainWindowTest, CommandLineFailureIsShownInABoxWithoutOwnerAndTheWindowOpensEmpty)
{
    const std::string missing = (m_folder / "missing.ota").string();
    ShownBox box;
    // Nothing has created the window yet, so the box can have no owner.
    wxTEST_DIALOG(OpenCommandLineFile(*m_dlg, {missing}), ExpectBox(box));
    ExpectPlainBox(box, "Cannot open file " + missing + ".", nullptr);

    // The failure must not end the start: the window still opens, just without a picture.
    ShowWindow();
    EXPECT_FALSE(m_dlg->Picture().HasPicture());
}

// --- the window -----------------------------------------------------------

TEST_F(MainWindowTest, WindowHasItsFixedSizeToolbarAndLayout)
{
    ShowWindow();
    EXPECT_EQ(m_dlg->GetTitle(), "Monoframe");
    // The size is given in dialog units, which depend on the font, so it has to be converted
    // before it is compared with pixels.
    EXPECT_EQ(m_dlg->GetClientSize(), m_dlg->ConvertDialogToPixels(wxSize(320, 200)));
    const long style = m_dlg->GetWindowStyle();
    EXPECT_TRUE(style & wxMINIMIZE_BOX);
    // False only if neither bit is set, so this one line rules out both maximizing and resizing.
    EXPECT_FALSE(style & (wxMAXIMIZE_BOX | wxRESIZE_BORDER));
    // Equal minimum and maximum sizes hold the window at its present size, whatever the window
    // manager allows.
    EXPECT_EQ(m_dlg->GetMinSize(), m_dlg->GetSize());
    EXPECT_EQ(m_dlg->GetMaxSize(), m_dlg->GetSize());
    EXPECT_TRUE(m_dlg->GetIcons().GetIconCount() > 0);

    wxToolBar& bar = m_dlg->ToolBar();
    EXPECT_EQ(bar.GetId(), IDC_TOOLBAR);
    const struct {
        int id;
        const char* tooltip;
    } tools[] = {{ID_OPEN, "Open (Ctrl+O)"}, {ID_SAVE_TO, "Save To... (Ctrl+S)"}, {wxID_SEPARATOR, ""},
                 {ID_PROPERTIES, "Properties"}, {wxID_SEPARATOR, ""}, {ID_ABOUT, "About..."}};
    // An ASSERT, because the loop below takes tools by position and would otherwise reach past the
    // end of a shorter bar.
    ASSERT_EQ(bar.GetToolsCount(), std::size(tools));
    for (size_t i = 0; i < std::size(tools); ++i) {
        const wxToolBarToolBase* tool = bar.GetToolByPos(static_cast<int>(i));
        // A separator is checked for its place only; it has no tooltip or bitmap to compare.
        EXPECT_EQ(tool->IsSeparator(), tools[i].id == wxID_SEPARATOR) << i;
        if (!tool->IsSeparator()) {
            EXPECT_EQ(tool->GetId(), tools[i].id) << i;
            EXPECT_EQ(tool->GetShortHelp(), tools[i].tooltip) << i;
            EXPECT_TRUE(tool->IsEnabled()) << i;
            EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(16, 16)) << i;
        }
    }

    const wxSize client = m_dlg->GetClientSize();
    const wxRect barRect = bar.GetRect();
    EXPECT_EQ(barRect.GetSize(), bar.GetBestSize());
    // Both halves are rounded down before the subtraction. The test has to repeat this order, as
    // (client.x - width) / 2 can differ by one pixel.
    EXPECT_EQ(barRect.x, client.x / 2 - barRect.width / 2);
    // GetBottom is the last row inside the rectangle, hence the + 1. The bar ends 15 pixels above
    // the bottom of the client area, and the view ends 5 pixels above the bar.
    EXPECT_EQ(barRect.GetBottom() + 1, client.y - 15);
    EXPECT_EQ(m_dlg->View().GetRect(), wxRect(0, 0, client.x, barRect.y - 5));
}

// --- Open -----------------------------------------------------------------

TEST_F(MainWindowTest, OpenShowsTheChosenPictureAtOnce)
{
    ShowWindow();
    const CBitmap picture = PatternPicture(72, 14);
    m_chooser->answers = {wxString::FromUTF8(WriteBmp("caller group.bmp", picture))};
    // Counted after the window is up, so that its first paint cannot be taken for the repaint that
    // the open must cause.
    const int paintsBefore = m_viewPaints;

    ClickTool(ID_OPEN);

    // Stops here if nothing was asked, since the next lines index the first question.
    ASSERT_EQ(m_chooser->questions.size(), 1u);
    EXPECT_FALSE(m_chooser->questions[0].save);
    EXPECT_EQ(m_chooser->questions[0].wildcard, kOpenWildcard);
    EXPECT_EQ(m_dlg->Picture(), picture);
    EXPECT_TRUE(m_dlg->LoadedFromBmp());
    EXPECT_EQ(m_dlg->View().PictureWidth(), 72);
    EXPECT_EQ(m_dlg->View().PictureHeight(), 14);
    EXPECT_GT(m_viewPaints, paintsBefore) << "the view must repaint before the open returns";
}

TEST_F(MainWindowTest, CancelledOpenKeepsThePicture)
{
    const CBitmap picture = PatternPicture(20, 10);
    const std::string path = WriteOta("a.ota", picture);
    m_dlg->OpenFile(path);
    ShowWindow();
    // An empty optional makes the fake chooser answer as a cancelled dialog does.
    m_chooser->answers = {std::nullopt};

    ClickTool(ID_OPEN);

    EXPECT_EQ(m_dlg->Picture(), picture);
    EXPECT_EQ(m_dlg->PathName(), path);
}

// The program's own window with the toolkit's file dialog: its configuration
// is checked and it is cancelled, which changes nothing.
TEST_F(MainWindowTest, RealFileDialogsOfferTheirFiltersAndCancelChangesNothing)
{
    // From here the commands reach wxFileDialog itself and not the fake chooser, so m_chooser
    // plays no part in this test.
    UseRealFileDialogs();
    const CBitmap picture = PatternPicture(12, 6);
    const std::string source = WriteBmp("in.bmp", picture);
    m_dlg->OpenFile(source);
    ShowWindow();

    ShownFileDialog open;
    wxTEST_DIALOG(ClickTool(ID_OPEN), ExpectFileDialog(open));
    EXPECT_EQ(open.title, "Open");
    EXPECT_EQ(open.wildcard, kOpenWildcard);
    EXPECT_EQ(open.filterIndex, 0);
    EXPECT_TRUE(open.style & wxFD_OPEN);
    // The toolkit must not insist on an existing file, or a mistyped name would not reach the
    // window's own "Cannot open file" box.
    EXPECT_FALSE(open.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(open.parent, m_dlg.get());

    ShownFileDialog save;
    wxTEST_DIALOG(ClickTool(ID_SAVE_TO), ExpectFileDialog(save));
    EXPECT_EQ(save.title, "Save As");
    EXPECT_EQ(save.wildcard, kOtaWildcard);
    EXPECT_EQ(save.filterIndex, 0);
    EXPECT_TRUE(save.style & wxFD_SAVE);
    EXPECT_FALSE(save.style & wxFD_OVERWRITE_PROMPT) << "we ask before replacing, after adding the extension";
    EXPECT_EQ(save.parent, m_dlg.get());

    EXPECT_EQ(m_dlg->Picture(), picture);
    EXPECT_EQ(m_dlg->PathName(), source);
    // Only in.bmp is there, so the cancelled save left no file behind.
    EXPECT_EQ(EntriesOf(m_folder).size(), 1u);
}

TEST_F(MainWindowTest, FailedOpensShowTheCoreMessageOwnedByTheWindow)
{
    ShowWindow();
    const std::string missing = (m_folder / "missing.ota").string();
    // This file and the next both end in .bmp but expect different messages, so the contents and
    // not the extension decide which failure is reported.
    const std::string empty = WriteFile("empty.bmp", {});
    const std::string zeroWidth = WriteFile("zero.bmp", {0, 0, 10, 1, 0xff});
    const std::string folder = m_folder.string();
    const std::string tooLong = (m_folder / LongFolder() / "logo.ota").string();
    const std::string fifo = (m_folder / "pipe.ota").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it to read would wait for ever
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, FormatWithPath(kCannotOpenFile, missing)},
        {folder, FormatWithPath(kCannotOpenFile, folder)},
        {tooLong, FormatWithPath(kCannotOpenFile, tooLong)},
        {fifo, FormatWithPath(kCannotOpenFile, fifo)},
        {empty, FormatWithPath(kUnrecognizedFormat, empty)},
        {zeroWidth, FormatWithPath(kErrorReadingFile, zeroWidth)},
    };
    for (const auto& c : cases) {
        // One answer for one click: a second question in the same round would find no answer and
        // fail.
        m_chooser->answers = {wxString::FromUTF8(c.path)};
        ShownBox box;
        wxTEST_DIALOG(ClickTool(ID_OPEN), ExpectBox(box));
        ExpectPlainBox(box, c.message, m_dlg.get());
        // The window takes over the path even when the open fails, so an empty PathName means that
        // nothing was tried.
        EXPECT_EQ(m_dlg->PathName(), c.path);
    }
}

TEST_F(MainWindowTest, FailedOpenAfterAGoodOneLeavesNoPictureForSaveToOrProperties)
{
    // Starts from a good picture, so that the checks below prove it was dropped by the failed open
    // and was not simply missing from the start.
    m_dlg->OpenFile(WriteOta("good.ota", PatternPicture(30, 12)));
    ShowWindow();
    const std::string missing = (m_folder / "gone.ota").string();
    m_chooser->answers = {wxString::FromUTF8(missing)};
    ShownBox box;
    wxTEST_DIALOG(ClickTool(ID_OPEN), ExpectBox(box));
    ExpectPlainBox(box, "Cannot open file " + missing + ".", m_dlg.get());

    EXPECT_FALSE(m_dlg->Picture().HasPicture());
    // Neither command asks anything: the fake chooser fails on any question, the
    // hook on any box.
    StrictModalHook noDialogExpected(__FILE__, __LINE__, __func__);
    ClickTool(ID_SAVE_TO);
    ClickTool(ID_PROPERTIES);
    // The one question is the Open from above. Neither Save To nor Properties added to it.
    EXPECT_EQ(m_chooser->questions.size(), 1u);
}

// --- the view on the screen ------------------------------------------------

// Whether the view's pixels on the screen are those `expected` gives for each
// position in the view.
bool ViewShows(const wxImage& shot, const wxRect& view, const std::function<wxColour(int x, int y)>& expected)
{
    // A screenshot can fail. Returning false lets the caller's WaitFor try again, where reading
    // pixels from an invalid image would be an error.
    if (!shot.IsOk())
        return false;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const wxColour want = expected(x, y);
            // The shot is indexed in screen coordinates, so the view's corner is added. The caller
            // must pass GetScreenRect, not a position inside the window.
            const int sx = view.x + x, sy = view.y + y;
            if (shot.GetRed(sx, sy) != want.Red() || shot.GetGreen(sx, sy) != want.Green() ||
                shot.GetBlue(sx, sy) != want.Blue())
                return false;
        }
    return true;
}

TEST_F(MainWindowTest, ASmallerPictureLeavesNothingOfTheLargerAndAFailedOpenShowsTheHintAtTheNextPaint)
{
    // The large picture covers the whole area of the small one and more, so whatever is not
    // repainted shows up around the small picture.
    const CBitmap large = PlainPicture(120, 60, true);
    const CBitmap small = PatternPicture(9, 7);
    m_dlg->OpenFile(WriteOta("large.ota", large));
    ShowWindow();
    m_dlg->OpenFile(WriteOta("small.ota", small));

    const wxRect view = m_dlg->View().GetScreenRect();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The halves are rounded separately, as the view does it: with a view 300 wide and a picture 9
    // wide, left is 150 - 4 = 146, whereas (300 - 9) / 2 would give 145. One pixel off would fail
    // the exact comparison.
    const int left = view.width / 2 - small.Width() / 2;
    const int top = view.height / 2 - small.Height() / 2;
    // The expected colour at a view position: black or white inside the small picture, the face
    // colour everywhere else. A leftover pixel of the large picture matches neither.
    const auto onlySmall = [&](int x, int y) {
        const int px = x - left, py = y - top;
        if (px < 0 || py < 0 || px >= small.Width() || py >= small.Height())
            return face;
        return small.IsBlack(px, py) ? *wxBLACK : *wxWHITE;
    };
    wxImage shot;
    // The screen may lag behind the paint, so shots are taken until one matches or ten seconds
    // have passed.
    EXPECT_TRUE(WaitFor([&] { return ViewShows(shot = Screenshot(), view, onlySmall); }, 10000));

    m_chooser->answers = {wxString::FromUTF8((m_folder / "missing.ota").string())};
    ShownBox box;
    wxTEST_DIALOG(ClickTool(ID_OPEN), ExpectBox(box));
    // The failed open alone need not repaint the view, and the hint is due only at the next paint,
    // so the test asks for one.
    m_dlg->View().Refresh();
    // The hint: dark text across the middle of the view, and no white pixel of
    // the picture left anywhere.
    const auto hintShown = [&](const wxImage& image) {
        if (!image.IsOk())
            return false;
        // These start values keep the result false if no dark pixel is found: -1 minus the width
        // is negative and cannot exceed a third of the width.
        int darkLeft = view.width, darkRight = -1;
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) {
                const unsigned char r = image.GetRed(view.x + x, view.y + y);
                const unsigned char g = image.GetGreen(view.x + x, view.y + y);
                const unsigned char b = image.GetBlue(view.x + x, view.y + y);
                // One white pixel anywhere counts as a remnant of the picture. This needs a theme
                // whose face colour is not pure white.
                if (r == 255 && g == 255 && b == 255)
                    return false;
                // The limit of 100 leaves room for smoothed letters, which are not fully black.
                // Only rows less than 12 pixels from the middle count, so dark pixels elsewhere
                // are not taken for the hint.
                if (r < 100 && g < 100 && b < 100 && std::abs(y - view.height / 2) < 12)
                    darkLeft = std::min(darkLeft, x), darkRight = std::max(darkRight, x);
            }
        // The dark pixels must span more than a third of the view, so a speck is not enough: a
        // view 480 wide needs over 160 pixels.
        return darkRight - darkLeft > view.width / 3;
    };
    EXPECT_TRUE(WaitFor([&] { return hintShown(shot = Screenshot()); }, 10000));
}

// --- drops ----------------------------------------------------------------

TEST_F(MainWindowTest, DropOpensOnlyTheFirstFile)
{
    ShowWindow();
    const CBitmap first = PatternPicture(40, 20);
    const wxString files[] = {wxString::FromUTF8(WriteOta("first.ota", first)),
                              wxString::FromUTF8(WriteOta("second.ota", PatternPicture(10, 10))),
                              wxString::FromUTF8((m_folder / "missing.ota").string())};
    // The event owns the array and frees it with delete[], so it has to come from new[] and must
    // not be freed here. The missing third file would bring up an error box if it were tried.
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 3, new wxString[3]{files[0], files[1], files[2]});
    m_dlg->HandleWindowEvent(drop);

    EXPECT_EQ(m_dlg->Picture(), first);
    EXPECT_EQ(m_dlg->View().PictureWidth(), 40);
    EXPECT_EQ(wxString::FromUTF8(m_dlg->PathName()), files[0]);

    // A drop without files must not read a first name, and it leaves the picture as it is.
    wxDropFilesEvent nothing(wxEVT_DROP_FILES, 0, new wxString[0]);
    m_dlg->HandleWindowEvent(nothing);
    EXPECT_EQ(m_dlg->Picture(), first);
}

// --- Save To --------------------------------------------------------------

struct SaveCase {
    const char* source;  // file the picture comes from
    const char* typed;   // name typed in the save dialog
    const char* saved;   // file that must be written
    // Chooses the encoder whose bytes the saved file must equal.
    bool asOta;
    // A pointer, because the parameters are built during static initialization; the string itself
    // is read only when the test runs.
    const wxString* wildcard;
};

// GoogleTest finds this function by the argument's type and uses it to describe the case. Without
// it a failure would show the struct as raw bytes.
void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.source << " saved as " << c.typed;
}

// Adds the parameter to the window fixture, so each SaveCase gets a fresh window and scratch
// folder.
class SaveToTest : public MainWindowTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveToTest, WritesTheOtherFormatAddingTheDefaultExtension)
{
    const SaveCase& c = GetParam();
    const CBitmap picture = PatternPicture(33, 9);
    // The source's extension chooses the writer here, and with it the format that Save To must
    // produce, which is the other one.
    const std::string source = std::string(c.source).ends_with(".bmp") ? WriteBmp(c.source, picture)
                                                                        : WriteOta(c.source, picture);
    m_dlg->OpenFile(source);
    ShowWindow();
    m_chooser->answers = {wxString::FromUTF8((m_folder / c.typed).string())};

    ClickTool(ID_SAVE_TO);

    ASSERT_EQ(m_chooser->questions.size(), 1u);
    EXPECT_TRUE(m_chooser->questions[0].save);
    EXPECT_EQ(m_chooser->questions[0].wildcard, *c.wildcard);
    // Compares whole files with the encoder's output, so a wrong format fails even when the name
    // is right.
    EXPECT_EQ(ReadBytes((m_folder / c.saved).string()), c.asOta ? EncodeOta(picture) : EncodeBmp(picture));
    // Where an extension is added, the bare name must not exist as well: "out" becomes "out.ota"
    // and no "out" may be left. Where the typed name is kept, the second half is false and the
    // check passes.
    EXPECT_FALSE(std::filesystem::exists(m_folder / c.typed) && std::string(c.typed) != c.saved);
    EXPECT_EQ(m_dlg->PathName(), source) << "saving changes nothing";
}

// A name without an extension gains the default one. Any extension already there is kept, even a
// foreign one such as ".picture" or one in capitals such as ".OTA".
INSTANTIATE_TEST_SUITE_P(Directions, SaveToTest,
                         testing::Values(SaveCase{"in.bmp", "out", "out.ota", true, &kOtaWildcard},
                                         SaveCase{"in.ota", "out", "out.bmp", false, &kBmpWildcard},
                                         SaveCase{"in.ota", "out.picture", "out.picture", false, &kBmpWildcard},
                                         SaveCase{"in.bmp", "logo.OTA", "logo.OTA", true, &kOtaWildcard}));

TEST_F(MainWindowTest, SaveToAsksBeforeReplacingAFile)
{
    const CBitmap picture = PatternPicture(16, 16);
    m_dlg->OpenFile(WriteOta("in.ota", picture));
    ShowWindow();
    const std::string target = WriteFile("old.bmp", {'o', 'l', 'd'});
    const std::string question = target + " already exists.\nDo you want to replace it?";

    // No: the dialog comes back on the same name; cancelling it leaves the file.
    m_chooser->answers = {wxString::FromUTF8(target), std::nullopt};
    ShownBox refused;
    wxTEST_DIALOG(ClickTool(ID_SAVE_TO), ExpectBox(refused, wxID_NO));
    EXPECT_EQ(refused.message, question);
    EXPECT_EQ(refused.caption, "Monoframe");
    EXPECT_TRUE(refused.style & wxYES_NO);
    EXPECT_EQ(refused.parent, m_dlg.get());
    ASSERT_EQ(m_chooser->questions.size(), 2u);
    // The second dialog starts from the refused path, so the user can change the name and need not
    // type it again.
    EXPECT_EQ(m_chooser->questions[1].initialPath, wxString::FromUTF8(target));
    // The old bytes are still there, so the file was not opened for writing before the answer
    // came.
    EXPECT_EQ(ReadBytes(target), (Bytes{'o', 'l', 'd'}));

    // A new round with the same file: Yes replaces it without a second question, for which there
    // would be no answer.
    m_chooser->answers = {wxString::FromUTF8(target)};
    ShownBox accepted;
    wxTEST_DIALOG(ClickTool(ID_SAVE_TO), ExpectBox(accepted, wxID_YES));
    EXPECT_EQ(accepted.message, question);
    EXPECT_EQ(ReadBytes(target), EncodeBmp(picture));
}

TEST_F(MainWindowTest, SaveToAPathThatCannotBeCreatedShowsTheErrorBoxAndWritesNothing)
{
    m_dlg->OpenFile(WriteOta("in.ota", PatternPicture(8, 8)));
    ShowWindow();
    // A regular file stands where a folder is needed, so nothing can be created below it.
    const std::string underAFile = WriteFile("plain-file", {1}) + "/out.bmp";
    const std::string longFolder = LongFolder();
    const std::string tooLong = (m_folder / longFolder / "out.bmp").string();
    for (const std::string& path : {underAFile, tooLong}) {
        // A single answer, so the save dialog must not come back after the error box.
        m_chooser->answers = {wxString::FromUTF8(path)};
        ShownBox box;
        wxTEST_DIALOG(ClickTool(ID_SAVE_TO), ExpectBox(box));
        EXPECT_EQ(box.message, kCannotCreateFile);
        EXPECT_EQ(box.caption, "Monoframe");
        EXPECT_EQ(IconOf(box.style), wxICON_ERROR);
        EXPECT_EQ(box.parent, m_dlg.get());
    }
    // Nothing was written, under a shortened name either: the scratch folder
    // holds the source, the plain file and the empty long folder.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / longFolder));
    EXPECT_EQ(EntriesOf(m_folder).size(), 3u);
}

// --- PNG and netpbm -------------------------------------------------------

// Each kind opens from the command line, through Open and by a drop, counts
// as loaded from BMP, and Save To offers to write it as OTA.
TEST_F(MainWindowTest, PngAndNetpbmPicturesOpenOnEveryRoadAndSaveToWritesThemAsOta)
{
    ShowWindow();
    const CBitmap picture = PatternPicture(72, 14);
    // The picture again as a text PGM with grey levels in place of black and white: 40 for black
    // and 200 for white. It equals the original only if the reader turns the darker level into
    // black and the lighter one into white.
    const Bytes grey = [&] {
        std::string text = "P2 72 14 255\n";
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 72; ++x)
                text += picture.IsBlack(x, y) ? "40 " : "200 ";
        return BytesOf(text);
    }();
    const struct {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"logo.png", EncodePng(picture)},
        {"logo.pbm", EncodePbm(picture)},
        {"logo.pgm", grey},
    };
    for (const auto& file : files) {
        const std::string path = WriteFile(file.name, file.bytes);
        for (const char* road : {"command line", "Open", "drop"}) {
            // Resets the window to a different picture that does not count as BMP. Otherwise a
            // road that did nothing would pass on what the road before it had left.
            m_dlg->OpenFile(WriteOta("other.ota", PatternPicture(8, 8)));
            // The road is a const char*, so one side is made a std::string to compare the text and
            // not the pointers.
            if (road == std::string("command line")) {
                OpenCommandLineFile(*m_dlg, {path});
            } else if (road == std::string("Open")) {
                m_chooser->answers = {wxString::FromUTF8(path)};
                ClickTool(ID_OPEN);
            } else {
                wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{wxString::FromUTF8(path)});
                m_dlg->HandleWindowEvent(drop);
            }
            EXPECT_EQ(m_dlg->Picture(), picture) << file.name << " by " << road;
            EXPECT_TRUE(m_dlg->LoadedFromBmp()) << file.name << " by " << road;
            EXPECT_EQ(m_dlg->View().PictureWidth(), 72) << file.name << " by " << road;
        }
        // The name already ends in .ota, as in "logo.png.ota", so no extension is added and the
        // file is found under this very path.
        const std::string saved = (m_folder / (std::string(file.name) + ".ota")).string();
        m_chooser->answers = {wxString::FromUTF8(saved)};
        // Drops the question from the Open road, so that the only one left is from Save To.
        m_chooser->questions.clear();
        ClickTool(ID_SAVE_TO);
        ASSERT_EQ(m_chooser->questions.size(), 1u);
        EXPECT_EQ(m_chooser->questions[0].wildcard, kOtaWildcard) << file.name;
        // Reads the file back, which shows that the picture survives the change of format pixel by
        // pixel.
        EXPECT_EQ(LoadPicture(saved).picture, picture) << file.name;
    }
}

// No fitting in the window: a larger picture is refused as a larger BMP is.
TEST_F(MainWindowTest, APngOver255PixelsIsRefusedWithTheDimensionMessage)
{
    ShowWindow();
    // One row of 256 pixels is one more than the limit of 255, while the height is well within it,
    // so the width alone causes the refusal.
    const Bytes row(256, 255);
    m_chooser->answers = {wxString::FromUTF8(WriteFile("wide.png", EncodePng(GreyRaster{256, 1, 8, 256, row})))};
    ShownBox box;
    wxTEST_DIALOG(ClickTool(ID_OPEN), ExpectBox(box));
    EXPECT_EQ(box.message, "The bitmap dimension must be less than or equal to 255x255 pixels.");
    EXPECT_EQ(IconOf(box.style), wxICON_ERROR);
    EXPECT_FALSE(m_dlg->Picture().HasPicture());
}

// --- Properties -----------------------------------------------------------

TEST_F(MainWindowTest, PropertiesTellsDimensionAndOtaSizeWithoutIcon)
{
    ShowWindow();
    // The size is that of the OTA file even for a picture from BMP: four bytes of header and the
    // pixels packed without padding at the row ends. 255 x 255 is 65025 bits, rounded up to 8129
    // bytes, plus 4 makes 8133. Padded rows of 32 bytes would give 8164. Likewise 72 x 14 is 126 +
    // 4 = 130.
    const struct {
        int width, height;
        bool fromBmp;
        const char* text;
    } cases[] = {{255, 255, true, "Dimension: 255x255\nSize: 8133 bytes"},
                 {72, 14, false, "Dimension: 72x14\nSize: 130 bytes"},
                 {8, 1, true, "Dimension: 8x1\nSize: 5 bytes"}};
    for (const auto& c : cases) {
        const CBitmap picture = PatternPicture(c.width, c.height);
        m_dlg->OpenFile(c.fromBmp ? WriteBmp("p.bmp", picture) : WriteOta("p.ota", picture));
        ShownBox box;
        wxTEST_DIALOG(ClickTool(ID_PROPERTIES), ExpectBox(box));
        EXPECT_EQ(box.message, c.text);
        EXPECT_EQ(box.caption, "Image Properties");
        EXPECT_EQ(IconOf(box.style), wxICON_NONE);
        EXPECT_EQ(box.parent, m_dlg.get());
    }
}

// --- keyboard -------------------------------------------------------------

TEST_F(MainWindowTest, ShortcutsWorkWhereverTheFocusIs)
{
    m_dlg->OpenFile(WriteOta("in.ota", PatternPicture(8, 8)));
    ShowWindow();
    wxUIActionSimulator keyboard;
    WithEachFocus(keyboard, [&](wxWindow&) {
        // Refilled for each focus: one cancel for Ctrl+O and one for Ctrl+S, so neither key
        // changes the picture.
        m_chooser->answers = {std::nullopt, std::nullopt};
        const size_t before = m_chooser->questions.size();
        keyboard.Char('O', wxMOD_CONTROL);
        // Simulated keys arrive through the event loop, so the test has to wait for them. A failed
        // ASSERT leaves only this lambda, not the whole test.
        ASSERT_TRUE(WaitFor([&] { return m_chooser->questions.size() == before + 1; }));
        EXPECT_FALSE(m_chooser->questions.back().save);
        keyboard.Char('S', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor([&] { return m_chooser->questions.size() == before + 2; }));
        EXPECT_TRUE(m_chooser->questions.back().save);
    });
}

// --- zoom -----------------------------------------------------------------

void SendCommand(CMainDlg& dlg, int id)
{
    // Sends the command straight to the window without a key or menu. It is handled before
    // HandleWindowEvent returns, so the zoom can be read at once.
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(&dlg);
    dlg.HandleWindowEvent(command);
}

// The zoom steps between 1 and the largest whole factor that fits the view,
// is lowered to fit a picture opened later, and changes nothing that the
// picture's commands see.
TEST_F(MainWindowTest, ZoomStepsWithinWhatFitsAndOnlyChangesTheView)
{
    const CBitmap logo = PatternPicture(72, 14);
    m_dlg->OpenFile(WriteOta("logo.ota", logo));
    ShowWindow();
    CBitmapView& view = m_dlg->View();
    const wxSize client = view.GetClientSize();
    // Whole factors only, and the tighter side decides: a client area of 480 x 260 would give
    // min(6, 18) = 6.
    const int largest = std::min(client.x / 72, client.y / 14);
    // The part below zooms in three times from 1 and needs to arrive at 4.
    ASSERT_GE(largest, 4);
    EXPECT_EQ(view.Zoom(), 1);
    EXPECT_EQ(view.LargestZoom(), largest);

    // Goes two steps beyond the largest zoom to show that further commands stop there and do not
    // wrap or overshoot.
    for (int step = 2; step <= largest + 2; ++step) {
        SendCommand(*m_dlg, ID_ZOOM_IN);
        EXPECT_EQ(view.Zoom(), std::min(step, largest));
    }
    // One step out is enough to leave the largest zoom, so the surplus steps above were not
    // counted.
    SendCommand(*m_dlg, ID_ZOOM_OUT);
    EXPECT_EQ(view.Zoom(), largest - 1);
    SendCommand(*m_dlg, ID_ZOOM_RESET);
    EXPECT_EQ(view.Zoom(), 1);
    SendCommand(*m_dlg, ID_ZOOM_OUT);
    EXPECT_EQ(view.Zoom(), 1);

    // Properties and Save To know nothing of the zoom.
    for (int i = 0; i < 3; ++i)
        SendCommand(*m_dlg, ID_ZOOM_IN);
    ASSERT_EQ(view.Zoom(), 4);
    ShownBox properties;
    wxTEST_DIALOG(ClickTool(ID_PROPERTIES), ExpectBox(properties));
    EXPECT_EQ(properties.message, "Dimension: 72x14\nSize: 130 bytes");
    const std::string saved = (m_folder / "saved.bmp").string();
    m_chooser->answers = {wxString::FromUTF8(saved)};
    ClickTool(ID_SAVE_TO);
    // Equals the picture encoded at its own size, although the view shows it four times as large.
    EXPECT_EQ(ReadBytes(saved), EncodeBmp(logo));

    // Kept for a picture it fits, lowered for one it does not (200 pixels
    // wide fit 3 times), and kept through a failed open.
    ASSERT_LT(client.x / 200, 4);
    const wxSize opened[] = {{20, 20}, {200, 10}, {255, 255}};
    int zoom = 4;
    for (const wxSize& o : opened) {
        m_dlg->OpenFile(WriteOta("next.ota", PatternPicture(o.x, o.y)));
        // The expected zoom carries over from round to round, as the window's does: it can fall
        // but does not rise again by itself. The division gives 0 for a picture larger than the
        // view, and max turns that into 1.
        zoom = std::max(1, std::min({zoom, client.x / o.x, client.y / o.y}));
        EXPECT_EQ(view.Zoom(), zoom) << o.x << "x" << o.y;
    }
    EXPECT_EQ(zoom, 1);
    m_dlg->OpenFile(WriteOta("small.ota", PatternPicture(8, 8)));
    // From zoom 1, two steps make 3, the value that has to outlast the failed open.
    for (int i = 0; i < 2; ++i)
        SendCommand(*m_dlg, ID_ZOOM_IN);
    ShownBox failure;
    wxTEST_DIALOG(m_dlg->OpenFile((m_folder / "missing.ota").string()), ExpectBox(failure));
    // With no picture left after the failure the zoom has nothing to show, so a picture is opened
    // again to see whether it was kept.
    m_dlg->OpenFile(WriteOta("small.ota", PatternPicture(8, 8)));
    EXPECT_EQ(view.Zoom(), 3);
}

// Runs the window modally, does `end` from inside its loop and returns how the
// loop ended; a window still open after five seconds ends with -1.
int RunUntil(CMainDlg& dlg, std::function<void()> end)
{
    // Guards against a hang: if the action does not close the window, the timer does, with -1,
    // which is neither wxID_OK nor wxID_CANCEL.
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&dlg](wxTimerEvent&) { dlg.EndModal(-1); });
    // Queued before DoModal, so it runs only once the modal loop is turning. The references stay
    // valid because DoModal does not return to this function until the loop has ended.
    dlg.CallAfter([&dlg, &watchdog, end] {
        dlg.Raise();
        // Started before the action, since an action may itself wait, and the time limit has to
        // cover that too.
        watchdog.StartOnce(5000);
        end();
    });
    const int result = dlg.DoModal();
    // The window may have ended early. A timer still running could otherwise fire later and end a
    // loop it does not belong to.
    watchdog.Stop();
    return result;
}

TEST_F(MainWindowTest, EscapeEnterAndTheCloseBoxEndTheWindowAtOnce)
{
    m_dlg->OpenFile(WriteOta("in.ota", PatternPicture(8, 8)));
    // Creates the window without ShowWindow, as DoModal in RunUntil shows it. The same window is
    // run three times, so ending its loop must leave it usable.
    ASSERT_TRUE(m_dlg->CreateMainWindow());
    wxUIActionSimulator keyboard;
    const struct {
        const char* name;
        std::function<void()> action;
        int result;
    } cases[] = {
        {"Escape", [&] { keyboard.Char(WXK_ESCAPE); }, wxID_CANCEL},
        {"Enter", [&] { keyboard.Char(WXK_RETURN); }, wxID_OK},
        {"close box", [this] { m_dlg->Close(); }, wxID_CANCEL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunUntil(*m_dlg, [&] {
                      PointAtWindow(keyboard);
                      // The focus is put on the toolbar so that the keys have to work from a child
                      // window, not just from the dialog itself.
                      m_dlg->ToolBar().SetFocus();
                      c.action();
                  }),
                  c.result)
            << c.name;
    }
}

// Alt+Enter is Properties, not the Enter that ends the program.
TEST_F(MainWindowTest, AltEnterShowsPropertiesAndLeavesTheWindowOpen)
{
    m_dlg->OpenFile(WriteOta("in.ota", PatternPicture(72, 14)));
    ASSERT_TRUE(m_dlg->CreateMainWindow());
    wxUIActionSimulator keyboard;
    ShownBox box;
    int result = 0;
    wxTEST_DIALOG(result = RunUntil(*m_dlg,
                                    [&] {
                                        PointAtWindow(keyboard);
                                        m_dlg->View().SetFocus();
                                        keyboard.Char(WXK_RETURN, wxMOD_ALT);
                                        // Waits until the Properties box has been recorded before
                                        // pressing Escape, which is meant for the window and must
                                        // not come ahead of the box.
                                        WaitFor([&] { return !box.caption.empty(); });
                                        keyboard.Char(WXK_ESCAPE);
                                    }),
                  ExpectBox(box));
    EXPECT_EQ(box.message, "Dimension: 72x14\nSize: 130 bytes");
    EXPECT_EQ(box.caption, "Image Properties");
    // Had Alt+Enter been taken for Enter, the loop would have ended with wxID_OK.
    EXPECT_EQ(result, wxID_CANCEL) << "Escape, not Enter, ended the window";
}

}  // namespace
