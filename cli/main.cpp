#include "converter.h"

int main(int argc, char** argv)
{
    return RunConverter(ParseConvertArguments({argv + 1, argv + argc}));
}
