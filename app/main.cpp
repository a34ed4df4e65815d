#include "app.h"
#include "command_line.h"
#include "register_file_type.h"

#include <wx/init.h>

#include <string>

wxIMPLEMENT_APP_NO_MAIN(CApp);

namespace {

// Each file that the registration had written, one a line.
std::string UnregisteredText()
{
    std::string text;
    for (const std::string& removed : UnregisterFileType())
        text += "removed " + removed + '\n';
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto request = FindInformationRequest({argv + 1, argv + argc}))
        return *request == InformationRequest::Unregister ? PrintText(UnregisteredText()) : PrintInformation(*request);
    KeepCommandLineBytes({argv + 1, argv + argc});
    OptOutOfToolkitOpenGl();
    return wxEntry(argc, argv);
}
