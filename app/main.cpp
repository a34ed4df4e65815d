#include "app.h"
#include "command_line.h"
#include "register_file_type.h"

#include <wx/init.h>

#include <cstdio>
#include <string>

wxIMPLEMENT_APP_NO_MAIN(CApp);

namespace {

// As GNU programs do: the text on standard output, status 1 when it could not
// be written.
int PrintInformation(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("monoframe: write error on standard output\n", stderr);
        return 1;
    }
    return 0;
}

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
        return PrintInformation(*request == InformationRequest::Unregister ? UnregisteredText()
                                                                            : InformationText(*request));
    KeepCommandLineBytes(argc, argv);
    OptOutOfToolkitOpenGl();
    return wxEntry(argc, argv);
}
