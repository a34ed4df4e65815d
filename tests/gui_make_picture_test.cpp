#include "make_picture_dlg.h"
#include "open_picture.h"
#include "pictures.h"
#include "png_files.h"
#include "processes.h"
#include "resource.h"
#include "window_support.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>

namespace {

struct MadeInDialog {
    CBitmap preview;
    int zoom = 0;
};

// Sets the dialog as a user would: 96 x 65, Floyd-Steinberg, normalized, and
// keeps the preview's picture.
void ChooseDitheredPhoneSize(CMakePictureDlg& dlg, MadeInDialog& made)
{
    dlg.SizeChoice().SetSelection(3);
    dlg.ToneChoice().SetSelection(1);
    dlg.NormalizeBox().SetValue(true);
    dlg.ApplyControls();
    made.preview = dlg.Result();
}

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
    const Outcome run = RunProgram(MONOFRAME_CONVERT, arguments, {});
    EXPECT_EQ(run.status, 0) << run.err;
    return LoadPicture(out).picture;
}

// The preview and the picture that OK hands to the window are exactly what
// the converter makes of the same file with the same options, reached by the
// toolbar and by Ctrl+M.
TEST_F(MainWindowTest, MakePictureGivesTheConvertersBitsByToolbarAndKeys)
{
    const std::string source = WriteFile("photo.png", BuildPng(WithVariedSamples(Png(2, 8, 900, 600))));
    ShowWindow();

    MadeInDialog made;
    m_chooser->answers = {wxString::FromUTF8(source)};
    wxTEST_DIALOG(ClickTool(ID_MAKE_PICTURE),
                  (ExpectDialog<CMakePictureDlg, MadeInDialog>(made, ChooseDitheredPhoneSize, wxID_OK)));
    const CBitmap dithered =
        Converted(source, {"--fit=96x65", "--dither=floyd-steinberg", "--normalize"}, m_folder / "d.ota");
    ASSERT_TRUE(dithered.HasPicture());
    EXPECT_EQ(made.preview, dithered);
    EXPECT_EQ(m_dlg->Picture(), dithered);
    EXPECT_TRUE(m_dlg->LoadedFromBmp()) << "a made picture is saved as OTA by default";

    wxUIActionSimulator keyboard;
    PointAtWindow(keyboard);
    m_chooser->answers = {wxString::FromUTF8(source)};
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
    EXPECT_TRUE(made.preview.HasPicture());
    EXPECT_EQ(m_dlg->Picture(), picture);
    EXPECT_EQ(m_dlg->PathName(), path);
}

}  // namespace
