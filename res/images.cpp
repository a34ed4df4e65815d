#include "images.h"

#include "edit_tools.xpm"
#include "monoframe_16.xpm"
#include "monoframe_32.xpm"
#include "monoframe_48.xpm"
#include "toolbar.xpm"

#include <wx/icon.h>

#include <initializer_list>

namespace {

wxIconBundle Bundle(std::initializer_list<const char* const*> images)
{
    wxIconBundle bundle;
    for (const char* const* xpm : images)
        bundle.AddIcon(wxIcon(xpm));
    return bundle;
}

}  // namespace

wxBitmap ToolbarStrip()
{
    return wxBitmap(toolbar_xpm);
}

wxBitmap EditToolStrip()
{
    return wxBitmap(edit_tools_xpm);
}

wxIconBundle ApplicationIcons()
{
    return Bundle({monoframe_16_xpm, monoframe_32_xpm, monoframe_48_xpm});
}
