#include "font_preload.h"

// Windows keeps its fonts loaded for every program: there is nothing to load
// ahead.
FontPreload::FontPreload() = default;

FontPreload::~FontPreload() = default;

void FontPreload::Wait() {}
