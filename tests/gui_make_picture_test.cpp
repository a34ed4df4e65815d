/*
 * Drives the main window with tool clicks and simulated keys, and compares the resulting pictures
 * with what the command-line converter makes of the same source file. Dialog handlers set Make
 * Picture's controls and copy its preview out while the dialog is open; the tests then compare
 * that copy, the window's picture and the converter's output. The clipboard tests use xclip as the
 * other program, so the window has to keep handling events while a child process runs. Files and
 * dialog answers must be in place before the click or key that needs them.
 */
#include "make_picture_dlg.h"
#include "open_picture.h"
#include "pictures.h"
#include "png_files.h"
#include "processes.h"
#include "resource.h"
#include "window_support.h"

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/choice.h>
#include <wx/slider.h>

namespace {

// Carries the preview out of the dialog: a handler fills it while the dialog is open, and the test
// compares it after the dialog has closed.
struct MadeInDialog {
    CBitmap preview;
    int zoom = 0;
};

// Sets the dialog as a user would: 96 x 65, Floyd-Steinberg, normalized, and
// keeps the preview's picture.
void ChooseDitheredPhoneSize(CMakePictureDlg& dlg, MadeInDialog& made)
{
    // Positions in the lists stand for the values here, so a reordering of the size or tone
    // choices breaks the match with the converter options used by the tests.
    dlg.SizeChoice().SetSelection(3);
    dlg.ToneChoice().SetSelection(1);
    dlg.NormalizeBox().SetValue(true);
    // Setting wxWidgets controls from code sends no change events, so the new values must be
    // applied by hand before the result is read.
    dlg.ApplyControls();
    made.preview = dlg.Result();
}

// Counterpart of the converter options --fit=72x28 --crop --threshold=90 --invert. The two lists
// must change together, or the comparison in the toolbar and keyboard test fails.
void ChooseThresholdAndInvert(CMakePictureDlg& dlg, MadeInDialog& made)
{
    dlg.SizeChoice().SetSelection(1);
    dlg.FitChoice().SetSelection(1);
    dlg.InvertBox().SetValue(true);
    dlg.ThresholdSlider().SetValue(90);
    dlg.ApplyControls();
    made.preview = dlg.Result();
}

CBitmap Converted(const std::string& source, const std::vector<std::string>& options, const std::string& out)
{
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-o", out, source});
    // A value-returning function cannot use ASSERT, so a failed run is recorded and the load is
    // still tried. Callers then get whatever LoadPicture returns for that path.
    const Outcome run = RunProgram(MONOFRAME_CONVERT, arguments, {});
    EXPECT_EQ(run.status, 0) << run.err;
    return LoadPicture(out).picture;
}

// The preview and the picture that OK hands to the window are exactly what
// the converter makes of the same file with the same options, reached by the
// toolbar and by Ctrl+M.
TEST_F(MainWindowTest, MakePictureGivesTheConvertersBitsByToolbarAndKeys)
{
    // The 3:2 source has the proportions of neither 96 x 65 nor 72 x 28, so the fit setting has
    // something to decide in both rounds.
    const std::string source = WriteFile("photo.png", BuildPng(WithVariedSamples(Png(2, 8, 900, 600))));
    ShowWindow();

    MadeInDialog made;
    // Queued before the click, because the window asks for the file while it handles the command.
    m_chooser->answers = {wxString::FromUTF8(source)};
    wxTEST_DIALOG(ClickTool(ID_MAKE_PICTURE),
                  (ExpectDialog<CMakePictureDlg, MadeInDialog>(made, ChooseDitheredPhoneSize, wxID_OK)));
    const CBitmap dithered =
        Converted(source, {"--fit=96x65", "--dither=floyd-steinberg", "--normalize"}, m_folder / "d.ota");
    // Stops when the converter gave no picture, so that the comparisons below are about real
    // content.
    ASSERT_TRUE(dithered.HasPicture());
    EXPECT_EQ(made.preview, dithered);
    EXPECT_EQ(m_dlg->Picture(), dithered);
    EXPECT_TRUE(m_dlg->LoadedFromBmp()) << "a made picture is saved as OTA by default";

    wxUIActionSimulator keyboard;
    PointAtWindow(keyboard);
    m_chooser->answers = {wxString::FromUTF8(source)};
    // The key press arrives through the X server and is handled only when events run. The wait
    // therefore belongs inside the macro, while its dialog hook is active. It ends when the
    // picture is no longer the dithered one of the first round.
    wxTEST_DIALOG(keyboard.Char('M', wxMOD_CONTROL); WaitFor([&] { return m_dlg->Picture() != dithered; }),
                  (ExpectDialog<CMakePictureDlg, MadeInDialog>(made, ChooseThresholdAndInvert, wxID_OK)));
    const CBitmap cropped =
        Converted(source, {"--fit=72x28", "--crop", "--threshold=90", "--invert"}, m_folder / "c.ota");
    EXPECT_EQ(made.preview, cropped);
    EXPECT_EQ(m_dlg->Picture(), cropped);
}

TEST_F(MainWindowTest, CancelledMakePictureChangesNothing)
{
    const CBitmap picture = PatternPicture(20, 10);
    const std::string path = WriteOta("a.ota", picture);
    m_dlg->OpenFile(path);
    ShowWindow();
    MadeInDialog made;
    m_chooser->answers = {wxString::FromUTF8(WriteFile("p.png", BuildPng(WithVariedSamples(Png(0, 8, 300, 200)))))};
    wxTEST_DIALOG(ClickTool(ID_MAKE_PICTURE),
                  (ExpectDialog<CMakePictureDlg, MadeInDialog>(made, ChooseDitheredPhoneSize, wxID_CANCEL)));
    // Shows that the handler ran and a preview was made, so the unchanged picture and path below
    // are the effect of Cancel.
    EXPECT_TRUE(made.preview.HasPicture());
    EXPECT_EQ(m_dlg->Picture(), picture);
    EXPECT_EQ(m_dlg->PathName(), path);
}

// --- clipboard ------------------------------------------------------------

bool ClipboardOffers(const char* target)
{
    // The locker opens the clipboard and closes it on return. It offers only operator!, hence the
    // double negation. A clipboard that cannot be opened counts as not offering the target, and
    // callers poll again.
    wxClipboardLocker locker;
    return !!locker && wxTheClipboard->IsSupported(wxDataFormat(target));
}

// What another program reads from the clipboard as `target`, through xclip;
// the window keeps answering while it asks.
Bytes ReadByXclip(const std::string& target, const std::string& into)
{
    ProgramPlace place;
    place.out = into;
    ChildProcess xclip("/usr/bin/xclip", {"-selection", "clipboard", "-t", target, "-o"}, place);
    std::optional<int> status;
    // Polls with a zero timeout because the window serves the clipboard from this same thread: a
    // blocking wait would keep it from answering xclip. After a timeout `status` stays empty and
    // the next check fails too.
    EXPECT_TRUE(WaitFor([&] { return (status = xclip.WaitForExit(std::chrono::milliseconds(0))).has_value(); }))
        << "xclip -t " << target;
    EXPECT_EQ(status, 0) << "xclip -t " << target;
    return ReadBytes(into);
}

TEST_F(MainWindowTest, CtrlCPutsThePictureOnTheClipboardAsPngAndBmp)
{
    const CBitmap picture = PatternPicture(72, 28);
    m_dlg->OpenFile(WriteOta("logo.ota", picture));
    ShowWindow();
    wxUIActionSimulator keyboard;
    PointAtWindow(keyboard);
    keyboard.Char('C', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([] { return ClipboardOffers("image/png"); }));

    const Bytes targets = ReadByXclip("TARGETS", m_folder / "targets");
    const std::string text(targets.begin(), targets.end());
    EXPECT_NE(text.find("image/png"), std::string::npos) << text;
    EXPECT_NE(text.find("image/bmp"), std::string::npos) << text;
    // Both formats are read back through the program's own loader and must give the copied pixels
    // again, not merely some data.
    for (const auto& [target, name] : {std::pair{"image/png", "copied.png"}, std::pair{"image/bmp", "copied.bmp"}}) {
        const std::string copied = m_folder / name;
        EXPECT_FALSE(ReadByXclip(target, copied).empty());
        const LoadOutcome read = LoadPicture(copied);
        ASSERT_TRUE(read.Succeeded()) << target;
        EXPECT_EQ(read.picture, picture) << target;
    }
}

// A screenshot-sized PNG put on the clipboard by another program comes into
// Make Picture, and gives what the converter makes of the same file.
TEST_F(MainWindowTest, CtrlVTakesAnImageFromTheClipboardIntoMakePicture)
{
    const std::string source = WriteFile("screenshot.png", BuildPng(WithVariedSamples(Png(2, 8, 640, 400))));
    // With -quiet xclip stays in the foreground. An X selection is served by its owner on request,
    // so this process must live until the paste is done.
    ChildProcess xclip("/usr/bin/xclip", {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i", source});
    ShowWindow();
    ASSERT_TRUE(WaitFor([] { return ClipboardOffers("image/png"); }));

    // No chooser answer is queued: a paste that asked for a file would fail the test.
    MadeInDialog made;
    wxUIActionSimulator keyboard;
    PointAtWindow(keyboard);
    wxTEST_DIALOG(keyboard.Char('V', wxMOD_CONTROL); WaitFor([&] { return m_dlg->Picture().HasPicture(); }),
                  (ExpectDialog<CMakePictureDlg, MadeInDialog>(made, ChooseDitheredPhoneSize, wxID_OK)));
    const CBitmap expected =
        Converted(source, {"--fit=96x65", "--dither=floyd-steinberg", "--normalize"}, m_folder / "v.ota");
    EXPECT_EQ(made.preview, expected);
    EXPECT_EQ(m_dlg->Picture(), expected);
    EXPECT_TRUE(m_dlg->PathName().empty());
}

TEST_F(MainWindowTest, CtrlVWithoutAnImageSaysSoAndKeepsThePicture)
{
    const CBitmap picture = PatternPicture(20, 10);
    m_dlg->OpenFile(WriteOta("a.ota", picture));
    ShowWindow();
    ShownBox box;
    wxUIActionSimulator keyboard;
    PointAtWindow(keyboard);
    // The message is filled in when the box opens, so a non-empty text shows that the key press
    // was handled.
    wxTEST_DIALOG(keyboard.Char('V', wxMOD_CONTROL); WaitFor([&] { return !box.message.empty(); }),
                  ExpectBox(box));
    EXPECT_EQ(box.message, "The clipboard holds no picture.");
    EXPECT_EQ(m_dlg->Picture(), picture);
}

}  // namespace
