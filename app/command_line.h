#pragma once

#include <string>
#include <vector>

// What the command line asks of start-up. An argument that begins with '-' is
// a switch, and so is one that begins with '/' and holds no other '/' (any
// longer one is an absolute path); the first other argument is the file. The
// printing, DDE and registration switches select their own command, so no file
// is opened; every other switch is ignored.
struct CCommandLineInfo {
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister };

    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
};

// `arguments` are those after the program name.
CCommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);
