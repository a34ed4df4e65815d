#include "app.h"
#include "command_line.h"

#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(CApp);

int main(int argc, char** argv)
{
    if (const auto request = FindInformationRequest({argv + 1, argv + argc}))
        return PrintInformation(*request);
    KeepCommandLineBytes({argv + 1, argv + argc});
    OptOutOfToolkitOpenGl();
    return wxEntry(argc, argv);
}
