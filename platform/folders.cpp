#include "platform/folders.h"

// Defined down here, beside its type, so that the portable code that reads
// it (settings, the library) links without app/; app/ still writes it, once,
// at start (InitGlobals).
Folders folders;
