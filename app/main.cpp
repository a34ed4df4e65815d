#include "app.h"

#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(CApp);

int main(int argc, char** argv)
{
    KeepCommandLineBytes(argc, argv);
    return wxEntry(argc, argv);
}
