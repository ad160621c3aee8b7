// The process entry: everything else lives in the libraries.
#include "platform/sdl/SdlBackend.h"
#include "startup/ProgramEntry.h"

int main(int, char**) {
    tallowmarsh::installSdlPlatform();
    return tallowmarsh::programEntry();
}
