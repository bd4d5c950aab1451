// Any pasted text: the line reader must not crash, and every line it takes
// written again by the generators reads back to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "colour/code_gen.h"
#include "library/code_reader.h"

// Reading is all or nothing, so a nonzero bad line together with kept lines aborts. Every line
// that was read is turned into a library entry, written again with the generators, and read back.
// A missing line, a changed kind or any changed field aborts. Picture entries take their file name
// from the read picture name plus ".bmp".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PastedCode pasted = ReadPastedCode(text);
    if (pasted.badLine != 0 && !pasted.lines.empty()) std::abort();
    (void)PasteRefusalMessage(pasted);

    ActiveCodeSettings active;
    // The input size picks the dialect and whether a result is assigned, so both variants get
    // fuzzed without extra input bytes.
    active.dialect = size % 2 == 0 ? kDialectLewan : kDialectYiyuyan;
    active.hasReturn = size % 3 == 0;
    active.returnName = "r";
    active.objectName = "dm";
    active.returnX = "x";
    active.returnY = "y";
    for (const CodeLineFields& fields : pasted.lines) {
        LibraryEntry entry = EntryFromCode(fields);
        if (entry.kind == EntryKind::Picture) entry.pictureFile = fields.picture.name + ".bmp";
        const auto line = EntryCodeLine(entry, active);
        if (!line) std::abort();
        const auto back = ReadCodeLine(*line);
        if (!back || back->isPicture != fields.isPicture) std::abort();
        if (fields.isPicture ? !(back->picture == fields.picture) : !(back->scheme == fields.scheme))
            std::abort();
    }
    return 0;
}
