#include "plugin/picture_cache.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "plugin/bitmap_file.h"
#include "plugin/colour_spec.h"

namespace {

// No readable bitmap is longer than the largest V5 header with masks and
// kMaxBitmapSide² 32-bit pixels; anything longer is refused unread.
constexpr uintmax_t kMaxBitmapFileSize =
    14 + 124 + 12 + uintmax_t{kMaxBitmapSide} * kMaxBitmapSide * 4;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsoluteName(std::string_view name) {
    if (!name.empty() && IsSeparator(name[0])) return true;
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path, uintmax_t size) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

} // namespace

std::shared_ptr<const Picture> PictureCache::Load(std::string_view utf8Path) {
    const std::filesystem::path path = PathFromUtf8(utf8Path);
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    const uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
    const auto modified = regular && !error ? std::filesystem::last_write_time(path, error)
                                            : std::filesystem::file_time_type{};
    auto existing = entries.find(utf8Path);
    if (!regular || error || size > kMaxBitmapFileSize) {
        if (existing != entries.end()) entries.erase(existing);
        return nullptr;
    }
    if (existing != entries.end() && existing->second.modified == modified && existing->second.size == size) {
        existing->second.lastUse = ++useCounter;
        return existing->second.picture;
    }

    std::shared_ptr<const Picture> picture;
    if (auto bytes = ReadWholeFile(path, size)) {
        if (auto decoded = ReadBitmap(*bytes)) picture = std::make_shared<const Picture>(std::move(*decoded));
    }
    if (!picture) {
        if (existing != entries.end()) entries.erase(existing);
        return nullptr;
    }
    if (existing == entries.end() && entries.size() >= kCapacity) {
        auto oldest = std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        entries.erase(oldest);
    }
    entries.insert_or_assign(std::string(utf8Path), Entry{modified, size, ++useCounter, picture});
    return picture;
}

std::string ResolvePicturePath(std::string_view folder, std::string_view name) {
    if (folder.empty() || IsAbsoluteName(name)) return std::string(name);
    std::string path(folder);
    if (!IsSeparator(path.back())) path += path.find('\\') != std::string::npos ? '\\' : '/';
    path += name;
    return path;
}

std::vector<std::string> SplitPictureNames(std::string_view names) {
    std::vector<std::string> parts;
    while (true) {
        size_t bar = names.find('|');
        std::string_view part = names.substr(0, bar);
        while (!part.empty() && IsSpace(part.front())) part.remove_prefix(1);
        while (!part.empty() && IsSpace(part.back())) part.remove_suffix(1);
        parts.emplace_back(part);  // an empty part still counts: the indexes after it stay
        if (bar == std::string_view::npos) break;
        names.remove_prefix(bar + 1);
    }
    return parts;
}

PictureList LoadPictureFiles(PictureCache& cache, std::string_view folder, std::string_view names) {
    PictureList list;
    for (const std::string& name : SplitPictureNames(names)) {
        // An empty name keeps its place; it would resolve to the folder itself.
        list.loaded.push_back(name.empty() ? nullptr : cache.Load(ResolvePicturePath(folder, name)));
        list.pictures.push_back(list.loaded.back().get());
    }
    return list;
}

FoundPicture FindPictureFiles(PictureCache& cache, std::string_view folder, const PixelView& view,
                              SearchRect rect, std::string_view names, std::string_view deltaText,
                              double similarity, int direction) {
    const auto allowance = ParseAllowance(deltaText);
    if (!allowance) return {};
    const PictureList list = LoadPictureFiles(cache, folder, names);
    return FindAnyPicture(view, rect, list.pictures, *allowance, similarity, direction);
}
