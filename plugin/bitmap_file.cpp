#include "plugin/bitmap_file.h"

#include <limits>
#include <string>

#include "platform/file_io.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;

uint16_t U16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Header lengths of the BITMAPINFOHEADER family whose first 40 bytes share one
// layout (V2 and V3 are the Adobe variants with masks inside the header).
bool IsInfoHeaderSize(uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

std::optional<Picture> ReadBitmap(std::span<const uint8_t> fileBytes) {
    const size_t fileSize = fileBytes.size();
    if (fileSize < kFileHeaderSize + 4 || fileBytes[0] != 'B' || fileBytes[1] != 'M') return std::nullopt;
    const uint32_t dataOffset = U32(fileBytes, 10);
    const uint32_t headerSize = U32(fileBytes, 14);

    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    uint32_t bitCount = 0;
    uint32_t compression = kCompressionRgb;
    if (headerSize == kCoreHeaderSize) {
        if (fileSize < kFileHeaderSize + kCoreHeaderSize) return std::nullopt;
        width = U16(fileBytes, 18);
        height = U16(fileBytes, 20);
        bitCount = U16(fileBytes, 24);
    } else if (IsInfoHeaderSize(headerSize)) {
        if (fileSize < kFileHeaderSize + headerSize) return std::nullopt;
        width = static_cast<int32_t>(U32(fileBytes, 18));
        height = static_cast<int32_t>(U32(fileBytes, 22));
        bitCount = U16(fileBytes, 28);
        compression = U32(fileBytes, 30);
        if (height < 0) {
            topDown = true;
            height = -height;
        }
    } else {
        return std::nullopt;
    }
    if (bitCount != 8 && bitCount != 24 && bitCount != 32) return std::nullopt;
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return std::nullopt;

    size_t headersEnd = kFileHeaderSize + headerSize;
    // 8 bits a pixel: indices into the colour table that follows the header
    // (BGR triples after a core header, BGRx quads after the others), of
    // biClrUsed entries or, when that is 0, all 256.
    size_t paletteAt = headersEnd;
    uint32_t paletteEntries = 0;
    size_t paletteEntrySize = headerSize == kCoreHeaderSize ? 3 : 4;
    if (bitCount == 8) {
        if (compression != kCompressionRgb) return std::nullopt;
        paletteEntries = headerSize == kCoreHeaderSize ? 256 : U32(fileBytes, 46);
        if (paletteEntries == 0) paletteEntries = 256;
        if (paletteEntries > 256) return std::nullopt;
        headersEnd += paletteEntries * paletteEntrySize;
        if (fileSize < headersEnd) return std::nullopt;
    }
    if (compression == kCompressionBitfields) {
        // Only the layout every 32-bit writer uses, X8R8G8B8, spelled as masks.
        if (bitCount != 32) return std::nullopt;
        size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
        if (headerSize == kInfoHeaderSize) headersEnd += 12;
        if (fileSize < masksAt + 12) return std::nullopt;
        if (U32(fileBytes, masksAt) != 0x00FF0000 || U32(fileBytes, masksAt + 4) != 0x0000FF00 ||
            U32(fileBytes, masksAt + 8) != 0x000000FF) {
            return std::nullopt;
        }
    } else if (compression != kCompressionRgb) {
        return std::nullopt;
    }
    if (dataOffset < headersEnd) return std::nullopt;

    // Everything is checked against the file's length before anything is
    // allocated, so a forged header cannot ask for more memory than the file
    // could fill. The last row may lack its padding.
    const uint64_t bytesPerPixel = bitCount / 8;
    const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    const uint64_t needed = dataOffset + rowBytes * static_cast<uint64_t>(height - 1) +
                            static_cast<uint64_t>(width) * bytesPerPixel;
    if (needed > fileSize) return std::nullopt;

    uint32_t palette[256] = {};  // indices beyond the table read as black
    for (uint32_t i = 0; i < paletteEntries; ++i) {
        const uint8_t* entry = fileBytes.data() + paletteAt + i * paletteEntrySize;
        palette[i] = static_cast<uint32_t>(entry[0]) | (static_cast<uint32_t>(entry[1]) << 8) |
                     (static_cast<uint32_t>(entry[2]) << 16);
    }

    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int64_t row = 0; row < height; ++row) {
        const int64_t fileRow = topDown ? row : height - 1 - row;
        const uint8_t* src = fileBytes.data() + dataOffset + rowBytes * static_cast<uint64_t>(fileRow);
        uint32_t* dst = picture.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        if (bitCount == 8) {
            for (int64_t x = 0; x < width; ++x) dst[x] = palette[src[x]];
            continue;
        }
        for (int64_t x = 0; x < width; ++x, src += bytesPerPixel) {
            dst[x] = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8) |
                     (static_cast<uint32_t>(src[2]) << 16);
        }
    }
    return picture;
}

std::vector<uint8_t> WriteBitmap24(const PixelView& view, SearchRect inclusiveRect) {
    const SearchRect r = ClipToView(view, inclusiveRect);
    if (r.right < r.left || r.bottom < r.top) return {};
    const uint64_t width = static_cast<uint64_t>(r.right - r.left) + 1;
    const uint64_t height = static_cast<uint64_t>(r.bottom - r.top) + 1;
    const uint64_t rowBytes = (width * 3 + 3) & ~uint64_t{3};
    const uint64_t imageBytes = rowBytes * height;
    const uint64_t fileBytes = kFileHeaderSize + kInfoHeaderSize + imageBytes;
    if (fileBytes > std::numeric_limits<uint32_t>::max()) return {};

    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(fileBytes));
    out.push_back('B');
    out.push_back('M');
    PutU32(out, static_cast<uint32_t>(fileBytes));
    PutU32(out, 0);
    PutU32(out, kFileHeaderSize + kInfoHeaderSize);
    PutU32(out, kInfoHeaderSize);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));  // positive: rows stored bottom-up
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, kCompressionRgb);
    PutU32(out, static_cast<uint32_t>(imageBytes));
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    for (int y = r.bottom; y >= r.top; --y) {
        const uint32_t* src = view.pixels + static_cast<ptrdiff_t>(y) * view.stride + r.left;
        for (uint64_t x = 0; x < width; ++x) {
            out.push_back(static_cast<uint8_t>(src[x]));
            out.push_back(static_cast<uint8_t>(src[x] >> 8));
            out.push_back(static_cast<uint8_t>(src[x] >> 16));
        }
        for (uint64_t pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

bool SaveBitmap24(std::string_view utf8Path, const PixelView& view, SearchRect inclusiveRect) {
    const std::vector<uint8_t> bytes = WriteBitmap24(view, inclusiveRect);
    if (bytes.empty() || utf8Path.empty()) return false;
    return WriteWholeFileAtomic(std::string(utf8Path),
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
