#include "convert_arguments.h"

#include <array>
#include <string_view>

namespace {

enum class Option { Force, Info, Output, Help, Version };

struct LongOption {
    std::string_view name;
    Option option;
};

constexpr std::array kLongOptions{
    LongOption{"force", Option::Force},     LongOption{"info", Option::Info},
    LongOption{"output", Option::Output},   LongOption{"help", Option::Help},
    LongOption{"version", Option::Version},
};

// The long option that `given` names in full or by a unique beginning.
std::optional<LongOption> FindLongOption(std::string_view given)
{
    std::optional<LongOption> found;
    for (const LongOption& candidate : kLongOptions) {
        if (candidate.name == given)
            return candidate;
        if (!given.empty() && candidate.name.starts_with(given)) {
            if (found)
                return std::nullopt;
            found = candidate;
        }
    }
    return found;
}

ConvertArguments Usage(std::string message)
{
    return {{}, std::move(message)};
}

std::optional<std::string> CheckCombination(const ConvertRequest& request)
{
    if (request.files.empty())
        return "missing file operand";
    if (request.action == ConvertRequest::Action::Info && (request.output || request.force))
        return "--info writes no file; -o and --force do not apply";
    if (request.output && request.files.size() > 1)
        return "-o needs exactly one FILE";
    return std::nullopt;
}

}  // namespace

ConvertArguments ParseConvertArguments(const std::vector<std::string>& arguments)
{
    ConvertRequest request;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            request.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }

        Option option;
        std::optional<std::string_view> value;  // given in the same argument
        std::string spelling;                   // as messages name it
        if (argument.starts_with("--")) {
            const std::string_view body = argument.substr(2);
            const std::size_t equals = body.find('=');
            const std::string_view name = body.substr(0, equals);
            const std::optional<LongOption> found = FindLongOption(name);
            if (!found)
                return Usage("unrecognized option '" + std::string(argument) + "'");
            option = found->option;
            spelling = "--" + std::string(found->name);
            if (equals != std::string_view::npos) {
                value = body.substr(equals + 1);
                if (option != Option::Output)
                    return Usage("option '" + spelling + "' doesn't allow an argument");
            }
        } else {
            if (argument[1] != 'o')
                return Usage("invalid option -- '" + std::string(1, argument[1]) + "'");
            option = Option::Output;
            spelling = "-o";
            if (argument.size() > 2)
                value = argument.substr(2);
        }

        switch (option) {
        case Option::Help:
            request.action = ConvertRequest::Action::Help;
            return {request, std::nullopt};
        case Option::Version:
            request.action = ConvertRequest::Action::Version;
            return {request, std::nullopt};
        case Option::Force:
            request.force = true;
            break;
        case Option::Info:
            request.action = ConvertRequest::Action::Info;
            break;
        case Option::Output:
            if (!value) {
                if (i + 1 == arguments.size())
                    return Usage(spelling == "-o" ? "option requires an argument -- 'o'"
                                                  : "option '" + spelling + "' requires an argument");
                value = arguments[++i];
            }
            request.output = std::string(*value);
            break;
        }
    }
    if (auto error = CheckCombination(request))
        return Usage(std::move(*error));
    return {request, std::nullopt};
}
