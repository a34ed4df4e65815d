#include "app.h"

wxIMPLEMENT_APP(CApp);
