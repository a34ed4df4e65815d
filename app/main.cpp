#include "app.h"
#include "command_line.h"

#include <wx/init.h>

#include <cstdio>
#include <string>

wxIMPLEMENT_APP_NO_MAIN(CApp);

namespace {

// As GNU programs do: the text on standard output, status 1 when it could not
// be written.
int PrintInformation(InformationRequest request)
{
    const std::string text = InformationText(request);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("monoframe: write error on standard output\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto request = FindInformationRequest({argv + 1, argv + argc}))
        return PrintInformation(*request);
    KeepCommandLineBytes(argc, argv);
    OptOutOfToolkitOpenGl();
    return wxEntry(argc, argv);
}
