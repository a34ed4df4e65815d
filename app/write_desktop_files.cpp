// Writes the desktop files of an installed Monoframe below the folder given,
// which stands for the share/ folder of the installation prefix. Used by the
// build; the installed desktop entry starts "monoframe" from the PATH.
#include "desktop_files.h"
#include "hicolor_icons.h"
#include "user_file.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SHARE-FOLDER\n", argv[0]);
        return 2;
    }
    const std::string share = argv[1];
    bool written = WriteFileIfChanged(share + "/applications/" + std::string(kDesktopFileId),
                                      DesktopEntryText("monoframe")) != WriteOutcome::Failed;
    written = WriteFileIfChanged(share + "/mime/packages/monoframe.xml", MimePackageText()) != WriteOutcome::Failed &&
              written;
    for (const IconFile& icon : HicolorIconFiles())
        written = WriteFileIfChanged(share + "/icons/hicolor/" + icon.path, icon.bytes) != WriteOutcome::Failed &&
                  written;
    if (!written)
        std::fprintf(stderr, "%s: cannot write below %s\n", argv[0], share.c_str());
    return written ? 0 : 1;
}
