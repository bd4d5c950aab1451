// Any bytes as a library file: the reader must not crash, every entry it
// keeps has a name of its own and a picture file that stays in the picture
// folder, and what it read writes back and reads again to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "library/library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LibraryText read = ParseLibraryText(text);
    if (read.status == LibraryReadStatus::Corrupt && !read.entries.empty()) std::abort();

    std::set<std::string> names;
    std::set<std::string> files;
    for (const LibraryEntry& entry : read.entries) {
        if (entry.name.empty() || !names.insert(entry.name).second) std::abort();
        if (entry.kind == EntryKind::Picture) {
            if (!IsSafePictureFileName(entry.pictureFile)) std::abort();
            if (!files.insert(entry.pictureFile).second) std::abort();
        }
    }

    const LibraryText again = ParseLibraryText(LibraryToText(read.entries));
    if (again.status != LibraryReadStatus::Ok || again.entries != read.entries) std::abort();

    (void)FilterEntries(read.entries, text.substr(0, 8));
    (void)NextSchemeName(read.entries);
    return 0;
}
