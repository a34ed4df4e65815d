#include "checks.h"
#include "open_picture.h"
#include "open_road.h"
#include "posix/native_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kPipeCapacity = 1 << 20;

}  // namespace

// The bytes arrive through a pipe, as standard input gives them, and go the
// whole open road: the first byte picks the reader, and the outcome is the
// picture that reader makes of them or its refusal with the reader's reason.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(kPipeCapacity))
        return 0;
    int ends[2];
    ABORT_UNLESS(pipe(ends) == 0);
    ABORT_UNLESS(fcntl(ends[1], F_SETPIPE_SZ, kPipeCapacity) >= kPipeCapacity);
    ABORT_UNLESS(write(ends[1], data, size) == static_cast<ssize_t>(size));
    close(ends[1]);
    CFile input = NativeFile::Owning(ends[0], "input");
    const LoadOutcome outcome = LoadPictureFrom(input);

    const LoadOutcome expected = ExpectedOpenOutcome({data, size});
    ABORT_UNLESS(outcome.failure == expected.failure);
    ABORT_UNLESS(outcome.picture == expected.picture);
    ABORT_UNLESS(outcome.picture.HasPicture() == outcome.Succeeded());
    if (outcome.Succeeded())
        ABORT_UNLESS(outcome.format == expected.format);
    return 0;
}
