// Parse must take any bytes without crashing, and whatever a document
// serialises must read back to the same serialisation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/json_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonDoc doc;
    doc.Parse(text);
    const std::string json = doc.ToJson();

    JsonDoc again;
    again.Parse(json);
    if (again.ToJson() != json) std::abort();

    // The readers walk the whole tree too.
    std::vector<std::string> names;
    doc.GetMemberNames(names, "");
    for (const std::string& name : names) doc.GetText(name);
    doc.GetText("");
    doc.TypeOf("[0]");
    doc.GetObject("");
    return 0;
}
