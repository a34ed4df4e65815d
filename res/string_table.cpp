#include "string_table.h"

#include "resource.h"

std::string_view LoadStringResource(int id)
{
    switch (id) {
    case ID_OPEN:
        return "Open (Ctrl+O)";
    case ID_SAVE_TO:
        return "Save To... (Ctrl+S)";
    case ID_PROPERTIES:
        return "Properties";
    case ID_ABOUT:
        return "About...";
    case ID_MAKE_PICTURE:
        return "Make Picture... (Ctrl+M)";
    case IDS_HINT:
        return "To start, click Open (Ctrl+O) or drag and drop a file from the file manager";
    default:
        return {};
    }
}
