#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// The program's own images, built into the executable.

// The toolbar strip: seven 16 x 16 images side by side on pure green, in order
// open, save, pages of text (unused), properties, about, make picture, edit.
wxBitmap ToolbarStrip();

// The editor's tool strip in the same style: pencil, line, rectangle, filled
// rectangle, fill, text, select, invert, flip horizontally and vertically,
// rotate clockwise and counter-clockwise, undo, redo.
wxBitmap EditToolStrip();

// The application icon at 16, 32 and 48 pixels.
wxIconBundle ApplicationIcons();
