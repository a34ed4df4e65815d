#pragma once

#include <wx/iconbndl.h>
#include <wx/image.h>

// The program's own images, built into the executable.

// The toolbar strip: five 16 x 16 images side by side on pure green, in order
// open, save, pages of text (unused), properties, about.
wxImage ToolbarStrip();

// The application icon at 16, 32 and 48 pixels.
wxIconBundle ApplicationIcons();
