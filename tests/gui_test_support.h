#pragma once

#include <wx/app.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

// Lets the toolkit run until `done` holds or the time is up.
inline bool WaitFor(const std::function<bool()>& done, long timeoutMs = 5000)
{
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > timeoutMs)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return true;
}

// What the X server shows, grabbed with ImageMagick (wxScreenDC gives stale
// pixels here).
inline wxImage Screenshot()
{
    char path[] = "/tmp/monoframe-shot-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    std::string command = std::string("import -window root png:") + path + " 2>/dev/null";
    wxImage shot;
    if (std::system(command.c_str()) == 0)
        shot.LoadFile(path, wxBITMAP_TYPE_PNG);
    unlink(path);
    return shot;
}
