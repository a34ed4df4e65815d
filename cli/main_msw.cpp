#include "console.h"
#include "converter.h"
#include "wide_text.h"

int wmain(int argc, wchar_t** argv)
{
    const Utf8Console console;
    return RunConverter(ParseConvertArguments(Utf8Arguments(argc, argv)));
}
