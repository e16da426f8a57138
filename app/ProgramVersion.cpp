#include "app/ProgramVersion.h"

// Written at every build by WriteProgramVersion.cmake.
#include "programVersionText.h"

const char* programVersion()
{
    return TOLVANE_PROGRAM_VERSION;
}
