#pragma once

#include <string>
#include <vector>

// What the command line asks of start-up. An argument that begins with '-' or
// '/' is a switch; the first other argument is the file. The printing, DDE and
// registration switches select their own command, so no file is opened.
struct CCommandLineInfo {
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister };

    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
};

// `arguments` are those after the program name.
CCommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);
