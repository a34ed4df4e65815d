#include "shell_notification.h"

#include <windows.h>
#include <shlobj.h>

void TellShellAssociationsChanged()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
