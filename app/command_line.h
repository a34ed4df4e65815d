#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// `--help` and `--version`, spelt exactly so, ask for the program's help or
// version text instead of a window; the first of them decides.
enum class InformationRequest { Help, Version };
std::optional<InformationRequest> FindInformationRequest(const std::vector<std::string>& arguments);

// The text printed for a request, ending in a line feed.
std::string InformationText(InformationRequest request);

// Prints the text of a request on standard output, as GNU programs do: status
// 1 when it could not be written.
int PrintInformation(InformationRequest request);
