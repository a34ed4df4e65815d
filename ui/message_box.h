#pragma once

#include "failure.h"

#include <wx/string.h>

class wxWindow;

// The program's message box: one OK button, the caption "Monoframe", the
// exclamation icon for a plain box and the error icon for an error box. It is
// owned by the main window once that window is on screen, and by nothing
// before (while start-up opens a file from the command line).
void AfxMessageBox(const wxString& text, BoxStyle style = BoxStyle::Plain);

void ShowFailure(const Failure& failure);
