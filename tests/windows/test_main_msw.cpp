#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

// GoogleTest's output with plain line feeds: CTest reads the list of tests
// from it.
int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
