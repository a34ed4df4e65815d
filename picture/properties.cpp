#include "properties.h"

#include "ota.h"

std::string PropertiesText(const CBitmap& picture)
{
    return "Dimension: " + std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) +
           "\nSize: " + std::to_string(OtaSize(picture.Width(), picture.Height())) + " bytes";
}
