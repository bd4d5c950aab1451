#include "plugin/picture_cache.h"

#include <algorithm>
#include <span>

#include "platform/file_io.h"
#include "plugin/bitmap_file.h"
#include "plugin/colour_pattern.h"

namespace {

// No readable bitmap is longer than the largest V5 header with masks and
// kMaxBitmapSide² 32-bit pixels; anything longer is refused unread.
constexpr uint64_t kMaxBitmapFileSize = 14 + 124 + 12 + uint64_t{kMaxBitmapSide} * kMaxBitmapSide * 4;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsoluteName(std::string_view name) {
    if (!name.empty() && IsSeparator(name[0])) return true;
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::shared_ptr<const Picture> PictureCache::Load(std::string_view utf8Path) {
    const std::string path(utf8Path);
    const std::optional<FileFacts> facts = FileFactsAt(path);
    auto existing = entries.find(utf8Path);
    if (!facts || facts->isDirectory || facts->size > kMaxBitmapFileSize) {
        if (existing != entries.end()) entries.erase(existing);
        return nullptr;
    }
    const int64_t modified = facts->modified;
    const uint64_t size = facts->size;
    if (existing != entries.end() && existing->second.modified == modified && existing->second.size == size) {
        existing->second.lastUse = ++useCounter;
        return existing->second.picture;
    }

    std::shared_ptr<const Picture> picture;
    if (auto bytes = ReadWholeFile(path, kMaxBitmapFileSize)) {
        const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        if (auto decoded = ReadBitmap(data)) picture = std::make_shared<const Picture>(std::move(*decoded));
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
