#pragma once

#include "bitmap.h"

#include <string>

// "Dimension: WxH\nSize: N bytes", N being the picture's OTA size.
std::string PropertiesText(const CBitmap& picture);
