/*
 * Keeps a library of named entries (multi-point schemes, pictures and text searches) in one JSON
 * file, with each picture entry's bytes in a picture folder beside it. OpenLibrary reads and
 * parses the file through ParseLibraryText, and LibraryToText writes it back. Every change first
 * re-reads the file through RefreshForChange, then works on a copy of the entries and writes the
 * whole file. Only after that write succeeds does it replace `library.entries`, so a failed change
 * leaves memory as it was. Picture files are written before the list and removed only after it,
 * with the old state put back when the list cannot be written. Picture file names come from entry
 * names and must differ from one another ignoring ASCII case.
 */
#include "library/library.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "imagesearch/image_search.h"
#include "platform/file_io.h"
#include "settings/json_doc.h"

namespace {

// ---- The file's keys ----------------------------------------------------------

constexpr char kFormatKey[] = "格式";
// Written under kFormatKey; reading never checks it, only the version number and the entries
// array.
constexpr char kFormatText[] = "Tessel 方案库";
// Must be a number of at least 1; a value above kLibraryFormatVersion opens the library read-only.
constexpr char kVersionKey[] = "版本";
constexpr char kEntriesKey[] = "条目";

constexpr char kNameKey[] = "名称";
constexpr char kKindKey[] = "类型";
constexpr char kGroupKey[] = "分组";
constexpr char kRangeKey[] = "范围";
// Shared by scheme and text entries; picture entries neither write nor read it.
constexpr char kColoursKey[] = "颜色";
// Stored as JSON numbers and always written for schemes, even when zero; reading clamps them
// through OriginOf.
constexpr char kOriginXKey[] = "原点X";
constexpr char kOriginYKey[] = "原点Y";
// A file name relative to the picture folder, never a path.
constexpr char kPictureKey[] = "图片";
constexpr char kDeltaKey[] = "偏色";
constexpr char kFindTextKey[] = "文字";
constexpr char kDictFileKey[] = "字库文件";
constexpr char kSimilarityKey[] = "相似度";
constexpr char kDirectionKey[] = "方向";
constexpr char kNoteKey[] = "备注";
constexpr char kChangedKey[] = "修改时间";

constexpr char kJsonSuffix[] = ".json";
// An unreadable library is renamed to "<stem>.损坏<n>.json", taking the first free n from 1 to 999.
constexpr char kCorruptInfix[] = ".损坏";
// Generated names are this prefix and a number from 1, such as "方案1", "方案2".
constexpr char kSchemeNamePrefix[] = "方案";

// Longest entry name (in bytes) whose picture file is the plain name; longer
// ones are shortened and marked, so the path stays well inside what Windows
// takes.
constexpr std::size_t kMaxPlainNameBytes = 100;
// Bytes kept before "~" and the eight hex digits. The loop stops only once the stem reaches this
// size, so a multi-byte character can carry it up to 63 bytes.
constexpr std::size_t kShortenedNameBytes = 60;
// Upper bound for picture file names read from a library file, checked in IsSafePictureFileName.
constexpr std::size_t kMaxPictureFileBytes = 200;

// ---- Messages -----------------------------------------------------------------

constexpr char kCorruptKeptMessage[] = "方案库文件无法读取，已改名保留为：\r\n";
constexpr char kCorruptKeptTail[] = "\r\n现在使用一个空的方案库。";
// Used when the file is there but cannot be read at all; the path is appended.
constexpr char kUnreadableOpenMessage[] = "方案库文件无法读取，它保持原样，方案库只能查看：\r\n";
constexpr char kNewerMessage[] = "这个方案库由更新版本的 Tessel 写成，只能查看，不能修改：\r\n";
constexpr char kReadOnlyMessage[] = "这个方案库只能查看，不能修改：\r\n";
constexpr char kNameExistsMessage[] = "方案库中已有同名的条目，请换一个名称。";
constexpr char kNotFoundMessage[] = "方案库中已没有这个条目（可能已被另一个 Tessel 删除）。";
constexpr char kEmptyNameMessage[] = "请输入名称。";
// Reported when the re-read before a change fails; the library's path follows.
constexpr char kUnreadableMessage[] = "方案库文件无法读取，未做任何改动：\r\n";
constexpr char kWriteFailedMessage[] = "无法写入方案库，未做任何改动：\r\n";

// ---- Small text helpers ---------------------------------------------------------

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A to Z are lowered, so non-ASCII bytes pass unchanged and every case-insensitive comparison
// here covers ASCII letters only.
std::string AsciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

// Only `text` is lowered, so `tail` must already be given in lower case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && AsciiLowered(text.substr(text.size() - tail.size())) == tail;
}

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

// The separator the path itself last uses, '/' for a bare name, so a derived folder keeps the same
// style.
char SeparatorOf(std::string_view path) {
    const std::size_t pos = LastSeparator(path);
    return pos == std::string_view::npos ? '/' : path[pos];
}

// The folder part of a path with its trailing separator ("" for a bare name).
std::string_view FolderPart(std::string_view path) {
    const std::size_t pos = LastSeparator(path);
    return pos == std::string_view::npos ? std::string_view() : path.substr(0, pos + 1);
}

// The file name without ".json".
std::string_view StemPart(std::string_view path) {
    // For "D:\x\lib.JSON" the folder part "D:\x\" is cut first and the suffix, matched ignoring
    // case, second, giving "lib".
    std::string_view name = path.substr(FolderPart(path).size());
    if (EndsWithIgnoringCase(name, kJsonSuffix)) name.remove_suffix(std::string_view(kJsonSuffix).size());
    return name;
}

// Length of the UTF-8 sequence that starts at text[i], or 0 when none does.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // Bytes below 0x80 are single-byte characters.
    if (lead < 0x80) return 1;
    // The lead ranges leave out 0xC0, 0xC1 (always overlong) and 0xF5 and above, so those bytes
    // give 0 here.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is no character.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        // Each continuation byte must have the form 10xxxxxx; its low six bits are shifted in. For
        // E4 B8 AD: 0x4, then 0x138, then 0x4E2D, length 3.
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are no characters.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// The empty text counts as valid.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Control bytes, DEL and the characters Windows refuses in file names; each becomes '_' in a
// shortened picture name.
bool IsRefusedAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

// FNV-1a: a stable digest, the same on every build and run.
std::uint32_t NameDigest(std::string_view text) {
    // The standard 32-bit FNV offset basis; multiplying by the FNV prime wraps modulo 2^32.
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Eight lower-case digits, most significant first, padded with zeros: 0x1A gives "0000001a".
std::string Hex8(std::uint32_t value) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return out;
}

// std::to_chars ignores the locale; 24 bytes hold any long long, sign included.
std::string NumberText(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// CheckPictureName gives back a message when it refuses a name, so no message means accepted; DEL
// is tested on its own as well.
bool IsPlainPictureStem(std::string_view stem) {
    return !stem.empty() && stem.size() <= kMaxPlainNameBytes && IsValidUtf8(stem) &&
           !CheckPictureName(stem) && stem.find('\x7F') == std::string_view::npos;
}

// ---- JSON --------------------------------------------------------------------------

std::string KindText(EntryKind kind) { return std::string(KindCaption(kind)); }

// A non-finite value or one outside the int32 range gives 0; other values are cut toward zero, so
// 3.7 gives 3 and -1.5 gives -1.
std::int32_t OriginOf(const JsonDoc& doc, const std::string& path) {
    const double value = doc.GetNumber(path);
    if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0) return 0;
    return static_cast<std::int32_t>(value);
}

// ---- Files -----------------------------------------------------------------------------

struct DiskRead {
    // Done means the file was read, or is missing and so stands for an empty library.
    LibraryChangeStatus status = LibraryChangeStatus::Done;
    std::vector<LibraryEntry> entries;
};

// What the file holds now. A missing file is an empty library.
DiskRead ReadFromDisk(const std::string& path) {
    DiskRead read;
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        // A read that fails on a file that exists is Unreadable; one that fails because the file
        // is missing stays Done with no entries.
        if (FileExistsAt(path)) read.status = LibraryChangeStatus::Unreadable;
        return read;
    }
    LibraryText text = ParseLibraryText(*bytes);
    // Corrupt comes back with no entries; Newer keeps the entries read so the caller can show
    // them.
    if (text.status == LibraryReadStatus::Corrupt) {
        read.status = LibraryChangeStatus::Unreadable;
    } else if (text.status == LibraryReadStatus::Newer) {
        read.status = LibraryChangeStatus::ReadOnly;
    }
    read.entries = std::move(text.entries);
    return read;
}

// Refreshes the library from its file before a change.
LibraryChangeStatus RefreshForChange(Library& library) {
    // A read-only library refuses before the file is read.
    if (library.readOnly) return LibraryChangeStatus::ReadOnly;
    DiskRead read = ReadFromDisk(library.path);
    // A file that another instance has since written in a newer format makes this library
    // read-only and shows its entries, but the change is still refused.
    if (read.status == LibraryChangeStatus::ReadOnly) {
        library.readOnly = true;
        library.entries = std::move(read.entries);
        return read.status;
    }
    // On Unreadable the entries in memory stay as they were.
    if (read.status != LibraryChangeStatus::Done) return read.status;
    // The change then works on what the file holds now, so entries another instance saved in the
    // meantime are kept rather than overwritten.
    library.entries = std::move(read.entries);
    return LibraryChangeStatus::Done;
}

bool WriteLibraryFile(const std::string& path, const std::vector<LibraryEntry>& entries) {
    const std::string_view folder = FolderPart(path);
    // The library's folder is created when missing; a bare file name has no folder part and skips
    // this.
    if (!folder.empty() && !IsDirectoryAt(std::string(folder)) && !EnsureDirectoryAt(std::string(folder)))
        return false;
    return WriteWholeFileAtomic(path, LibraryToText(entries));
}

std::string PicturePath(const Library& library, std::string_view file) {
    return PictureFolderOf(library.path) + std::string(file);
}

// The picture folder is ensured on every write, so the first picture creates it.
bool WritePicture(const Library& library, std::string_view file, std::string_view bytes) {
    const std::string folder = PictureFolderOf(library.path);
    if (!EnsureDirectoryAt(folder)) return false;
    return WriteWholeFileAtomic(folder + std::string(file), bytes);
}

// Compared ignoring ASCII case, since file names differing only so are one file to Windows.
bool PictureFileInUse(const std::vector<LibraryEntry>& entries, std::string_view file) {
    const std::string lowered = AsciiLowered(file);
    for (const LibraryEntry& entry : entries) {
        if (entry.kind == EntryKind::Picture && AsciiLowered(entry.pictureFile) == lowered) return true;
    }
    return false;
}

// Names are compared byte for byte, unlike picture files; the first match wins, and -1 means none.
std::ptrdiff_t IndexOf(const std::vector<LibraryEntry>& entries, std::string_view name) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

}  // namespace

// ---- Files ------------------------------------------------------------------

std::string PictureFolderOf(std::string_view libraryPath) {
    // "D:\x\lib.json" gives "D:\x\lib" + kPictureFolderSuffix + "\". The trailing separator lets
    // PicturePath append a file name directly.
    return std::string(FolderPart(libraryPath)) + std::string(StemPart(libraryPath)) + kPictureFolderSuffix +
           SeparatorOf(libraryPath);
}

namespace {

std::string JoinFolder(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // A separator is added only when the folder does not end in one: '\' when the folder holds any
    // backslash, '/' otherwise. An empty folder gives the bare name.
    if (!out.empty() && out.back() != '\\' && out.back() != '/') {
        out += out.find('\\') != std::string::npos ? '\\' : '/';
    }
    return out + std::string(name);
}

}  // namespace

std::string DefaultLibraryPath(std::string_view appDataFolder) {
    const std::string folder = JoinFolder(appDataFolder, kDefaultLibraryFolder);
    return JoinFolder(folder, kDefaultLibraryFileName);
}

std::string LastLibraryNotePath(std::string_view appDataFolder) {
    const std::string folder = JoinFolder(appDataFolder, kDefaultLibraryFolder);
    return JoinFolder(folder, kLastLibraryFileName);
}

// A name that IsPlainPictureStem accepts is used as it stands. Any other is cut to about
// kShortenedNameBytes, with bad bytes and refused ASCII turned to '_'. The digest then tells apart
// names that share their start; clashes left over are settled by UniquePictureFile.
std::string PictureFileName(std::string_view entryName) {
    if (IsPlainPictureStem(entryName)) return std::string(entryName) + kPictureSuffix;
    std::string stem;
    for (std::size_t i = 0; i < entryName.size() && stem.size() < kShortenedNameBytes;) {
        // An invalid byte is replaced alone and the scan moves on by one byte, so the rest of the
        // name is still read.
        const std::size_t length = Utf8SequenceLength(entryName, i);
        if (length == 0) {
            stem += '_';
            ++i;
        } else if (length == 1 && IsRefusedAscii(entryName[i])) {
            stem += '_';
            ++i;
        } else {
            stem.append(entryName.substr(i, length));
            i += length;
        }
    }
    // A device name stays one with the mark behind it ("CON~1234.bmp" is not
    // refused, but "CON.x" would be), so put a mark in front as well.
    if (CheckPictureName(stem) == std::optional<std::string_view>(kSaveNameReservedMessage))
        stem.insert(0, "_");
    // The digest is taken over the whole entry name, not the shortened stem, so names differing
    // only past the cut still differ here.
    return stem + "~" + Hex8(NameDigest(entryName)) + kPictureSuffix;
}

// Picture names read from a library file must pass this before they are used.
bool IsSafePictureFileName(std::string_view fileName) {
    // At most kMaxPictureFileBytes bytes and ending in kPictureSuffix, matched ignoring case.
    if (fileName.size() > kMaxPictureFileBytes || !EndsWithIgnoringCase(fileName, kPictureSuffix))
        return false;
    const std::string_view stem =
        fileName.substr(0, fileName.size() - std::string_view(kPictureSuffix).size());
    return !stem.empty() && IsValidUtf8(stem) && !CheckPictureName(stem) &&
           stem.find('\x7F') == std::string_view::npos;
}

// The entry named `keepFor` does not count, so an entry saved again can get back its own file
// name. A default string_view, whose data is null, excludes no entry.
std::string UniquePictureFile(const std::vector<LibraryEntry>& entries, std::string_view name,
                              std::string_view keepFor) {
    const std::string base = PictureFileName(name);
    const std::string stem = base.substr(0, base.size() - std::string_view(kPictureSuffix).size());
    std::unordered_set<std::string> used;
    for (const LibraryEntry& entry : entries) {
        if (entry.kind == EntryKind::Picture && !(keepFor.data() != nullptr && entry.name == keepFor)) {
            used.insert(AsciiLowered(entry.pictureFile));
        }
    }
    std::string candidate = base;
    // While the name is taken, "~2", "~3" and so on go after the stem: when "a" plus the suffix is
    // used, "a~2" plus the suffix is tried next.
    for (long long n = 2; used.count(AsciiLowered(candidate)) != 0; ++n) {
        candidate = stem + "~" + NumberText(n) + kPictureSuffix;
    }
    return candidate;
}

// ---- The JSON form -------------------------------------------------------------

LibraryText ParseLibraryText(std::string_view text) {
    LibraryText result;
    JsonDoc doc;
    // Text that does not parse, is not an object or lacks a numeric version is Corrupt, with no
    // entries.
    if (!doc.Parse(text) || doc.TypeOf("") != kJsonObject || doc.TypeOf(kVersionKey) != kJsonNumber) {
        result.status = LibraryReadStatus::Corrupt;
        return result;
    }
    const double version = doc.GetNumber(kVersionKey);
    // Written as a negation so that a NaN version is refused too.
    if (!(version >= 1)) {
        result.status = LibraryReadStatus::Corrupt;
        return result;
    }
    // A newer version is not refused. Its entries are still read as far as these keys go, and
    // callers then make the library read-only.
    if (version > kLibraryFormatVersion) {
        result.status = LibraryReadStatus::Newer;
    } else if (doc.TypeOf(kEntriesKey) != kJsonArray) {
        result.status = LibraryReadStatus::Corrupt;
        return result;
    }
    const int count = doc.GetArrayLength(kEntriesKey);
    result.entries.reserve(static_cast<std::size_t>(count));
    std::unordered_set<std::string> names;
    std::string prefix;
    for (int i = 0; i < count; ++i) {
        // JsonDoc paths such as "条目[3].名称" reach each entry's fields.
        prefix.assign(kEntriesKey).append("[").append(NumberText(i)).append("].");
        const auto field = [&](const char* key) { return doc.GetText(prefix + key); };
        // An entry without a text name, or (below) of an unknown kind, is dropped without
        // reserving its name.
        if (doc.TypeOf(prefix + kNameKey) != kJsonText) continue;
        LibraryEntry entry;
        entry.name = field(kNameKey);
        const std::string kind = field(kKindKey);
        if (kind == kSchemeKindText) {
            entry.kind = EntryKind::Scheme;
        } else if (kind == kPictureKindText) {
            entry.kind = EntryKind::Picture;
        } else if (kind == kTextKindText) {
            entry.kind = EntryKind::Text;
        } else {
            continue;
        }
        // An empty or repeated name drops the entry, so the first of two same-named entries wins.
        if (entry.name.empty() || !names.insert(entry.name).second) continue;
        entry.group = field(kGroupKey);
        entry.range = field(kRangeKey);
        entry.similarity = field(kSimilarityKey);
        entry.direction = field(kDirectionKey);
        entry.note = field(kNoteKey);
        entry.changed = field(kChangedKey);
        // Fields of other kinds are not read, so an entry only carries the fields its kind writes.
        if (entry.kind == EntryKind::Scheme) {
            entry.colours = field(kColoursKey);
            entry.originX = OriginOf(doc, prefix + kOriginXKey);
            entry.originY = OriginOf(doc, prefix + kOriginYKey);
        } else if (entry.kind == EntryKind::Text) {
            entry.colours = field(kColoursKey);
            entry.findText = field(kFindTextKey);
            entry.dictFile = field(kDictFileKey);
        } else {
            entry.delta = field(kDeltaKey);
            entry.pictureFile = field(kPictureKey);
        }
        result.entries.push_back(std::move(entry));
    }
    // A picture file name from the file is only taken when it stays inside
    // the picture folder and no earlier entry has it.
    std::unordered_set<std::string> files;
    // First pass: a picture name that fails IsSafePictureFileName, or that an earlier entry
    // already holds ignoring case, is cleared.
    for (LibraryEntry& entry : result.entries) {
        if (entry.kind != EntryKind::Picture) continue;
        if (!IsSafePictureFileName(entry.pictureFile) || files.count(AsciiLowered(entry.pictureFile)) != 0) {
            entry.pictureFile.clear();
        } else {
            files.insert(AsciiLowered(entry.pictureFile));
        }
    }
    // Second pass: each cleared picture entry gets a name from UniquePictureFile. It counts names
    // set earlier in this pass, so two new names never clash.
    for (LibraryEntry& entry : result.entries) {
        if (entry.kind != EntryKind::Picture || !entry.pictureFile.empty()) continue;
        entry.pictureFile = UniquePictureFile(result.entries, entry.name, entry.name);
        files.insert(AsciiLowered(entry.pictureFile));
    }
    return result;
}

std::string LibraryToText(const std::vector<LibraryEntry>& entries) {
    JsonDoc doc;
    doc.SetText(kFormatKey, kFormatText);
    // Only a library holding a text entry is marked kLibraryFormatVersion; others carry
    // kLibraryFormatVersionWithoutText. A reader sees any version above its own as newer.
    const bool anyText = std::any_of(entries.begin(), entries.end(),
                                     [](const LibraryEntry& entry) { return entry.kind == EntryKind::Text; });
    doc.SetNumber(kVersionKey, anyText ? kLibraryFormatVersion : kLibraryFormatVersionWithoutText);
    doc.SetRaw(kEntriesKey, "[]");
    std::string prefix;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LibraryEntry& entry = entries[i];
        // An empty object is pushed, then filled through its index path.
        doc.Push("{}", kEntriesKey, true);
        prefix.assign(kEntriesKey).append("[").append(NumberText(static_cast<long long>(i))).append("].");
        const auto put = [&](const char* key, const std::string& value) {
            // Empty fields are left out of the file. The name and kind are always written, and so
            // are a scheme's origin numbers.
            if (!value.empty()) doc.SetText(prefix + key, value);
        };
        doc.SetText(prefix + kNameKey, entry.name);
        doc.SetText(prefix + kKindKey, KindText(entry.kind));
        put(kGroupKey, entry.group);
        put(kRangeKey, entry.range);
        if (entry.kind == EntryKind::Scheme) {
            put(kColoursKey, entry.colours);
            doc.SetNumber(prefix + kOriginXKey, entry.originX);
            doc.SetNumber(prefix + kOriginYKey, entry.originY);
        } else if (entry.kind == EntryKind::Text) {
            put(kColoursKey, entry.colours);
            put(kFindTextKey, entry.findText);
            put(kDictFileKey, entry.dictFile);
        } else {
            put(kPictureKey, entry.pictureFile);
            put(kDeltaKey, entry.delta);
        }
        put(kSimilarityKey, entry.similarity);
        put(kDirectionKey, entry.direction);
        put(kNoteKey, entry.note);
        put(kChangedKey, entry.changed);
    }
    return doc.ToJson();
}

// ---- Opening ----------------------------------------------------------------------

LibraryOpenResult OpenLibrary(const std::string& path) {
    LibraryOpenResult result;
    result.library.path = path;
    // A file that does not exist gives an empty, writable library.
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        if (FileExistsAt(path)) {
            // There, but not readable (locked, or a folder): leave it alone.
            result.status = LibraryReadStatus::Corrupt;
            result.library.readOnly = true;
        }
        return result;
    }
    LibraryText text = ParseLibraryText(*bytes);
    result.status = text.status;
    if (text.status == LibraryReadStatus::Newer) {
        result.library.readOnly = true;
        result.library.entries = std::move(text.entries);
    } else if (text.status == LibraryReadStatus::Ok) {
        result.library.entries = std::move(text.entries);
    } else {
        // An unparsable file is renamed out of the way so the next change can write a new file at
        // `path`. For "lib.json" this tries "lib.损坏1.json", then "lib.损坏2.json" when that exists.
        const std::string base = std::string(FolderPart(path)) + std::string(StemPart(path)) + kCorruptInfix;
        for (long long n = 1; n < 1000 && result.keptAs.empty(); ++n) {
            const std::string candidate = base + NumberText(n) + kJsonSuffix;
            if (!FileExistsAt(candidate) && RenameFileAt(path, candidate)) result.keptAs = candidate;
        }
        // When no rename succeeds the library becomes read-only, so no change can overwrite the
        // damaged file.
        if (result.keptAs.empty()) result.library.readOnly = true;
    }
    return result;
}

std::string OpenMessage(const LibraryOpenResult& result) {
    switch (result.status) {
        case LibraryReadStatus::Ok:
            return {};
        case LibraryReadStatus::Newer:
            return kNewerMessage + result.library.path;
        case LibraryReadStatus::Corrupt:
            // Corrupt covers both a file that could not be read and one that could not be parsed;
            // only the second can have been kept under a new name.
            if (result.keptAs.empty()) return kUnreadableOpenMessage + result.library.path;
            return kCorruptKeptMessage + result.keptAs + kCorruptKeptTail;
    }
    return {};
}

// ---- Changes --------------------------------------------------------------------------

std::string ChangeMessage(LibraryChangeStatus status, const Library& library) {
    switch (status) {
        case LibraryChangeStatus::Done:
            return {};
        case LibraryChangeStatus::ReadOnly:
            return kReadOnlyMessage + library.path;
        case LibraryChangeStatus::NameExists:
            return kNameExistsMessage;
        case LibraryChangeStatus::NotFound:
            return kNotFoundMessage;
        case LibraryChangeStatus::EmptyName:
            return kEmptyNameMessage;
        case LibraryChangeStatus::Unreadable:
            return kUnreadableMessage + library.path;
        case LibraryChangeStatus::WriteFailed:
            return kWriteFailedMessage + library.path;
    }
    return {};
}

namespace {

// A name of nothing but spaces, tabs and full-width spaces would stand in the
// list as an empty cell: it counts as no name at all.
bool IsBlankName(std::string_view name) {
    // Three bytes in UTF-8; any mix of these with spaces and tabs, and the empty name, is blank.
    constexpr std::string_view kFullWidthSpace = "\u3000";
    while (!name.empty()) {
        if (name.front() == ' ' || name.front() == '\t') {
            name.remove_prefix(1);
        } else if (name.starts_with(kFullWidthSpace)) {
            name.remove_prefix(kFullWidthSpace.size());
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string TrimEntryName(std::string_view typed) {
    constexpr std::string_view kFullWidthSpace = "\u3000";
    // Each pass strips one blank from the front first, then from the back, until neither end has
    // one; blanks inside stay. "  a b" followed by a full-width space gives "a b".
    for (;;) {
        if (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) {
            typed.remove_prefix(1);
        } else if (typed.starts_with(kFullWidthSpace)) {
            typed.remove_prefix(kFullWidthSpace.size());
        } else if (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) {
            typed.remove_suffix(1);
        } else if (typed.ends_with(kFullWidthSpace)) {
            typed.remove_suffix(kFullWidthSpace.size());
        } else {
            return std::string(typed);
        }
    }
}

LibraryChangeStatus SaveEntry(Library& library, LibraryEntry entry, std::string_view pictureBytes,
                              bool replace, std::string_view changed) {
    // The name is trimmed before any test, so the stored name and the one looked up are the same.
    entry.name = TrimEntryName(entry.name);
    if (IsBlankName(entry.name)) return LibraryChangeStatus::EmptyName;
    // The re-read comes before the name lookup, so a name another instance added since is seen.
    if (const LibraryChangeStatus refreshed = RefreshForChange(library);
        refreshed != LibraryChangeStatus::Done) {
        return refreshed;
    }
    const std::ptrdiff_t at = IndexOf(library.entries, entry.name);
    // With `replace` an entry of any kind is overwritten, whatever kind it had.
    if (at >= 0 && !replace) return LibraryChangeStatus::NameExists;
    entry.changed = changed;
    // All work goes into this copy; `library.entries` changes only after the file is written.
    std::vector<LibraryEntry> updated = library.entries;

    // A replaced picture keeps its file, so a script that names it still
    // finds it; its old bytes come back if the library cannot be written.
    std::optional<std::string> oldPicture;
    if (entry.kind == EntryKind::Picture) {
        // Replacing a picture entry reuses its file name. A new entry, or one replacing a
        // different kind, gets a fresh unique name.
        const bool samePlace = at >= 0 && updated[static_cast<std::size_t>(at)].kind == EntryKind::Picture;
        entry.pictureFile = samePlace ? updated[static_cast<std::size_t>(at)].pictureFile
                                      : UniquePictureFile(updated, entry.name, entry.name);
        // The old bytes are read before they are overwritten, to be written back if the list
        // cannot be saved.
        if (samePlace) oldPicture = ReadWholeFile(PicturePath(library, entry.pictureFile));
        // The picture goes to disk before the list; when it fails, nothing else has changed.
        if (!WritePicture(library, entry.pictureFile, pictureBytes)) return LibraryChangeStatus::WriteFailed;
    } else {
        entry.pictureFile.clear();
    }
    std::string droppedPicture;
    if (at >= 0) {
        LibraryEntry& old = updated[static_cast<std::size_t>(at)];
        // A picture entry replaced by another kind leaves its file, removed only once the new list
        // is written.
        if (old.kind == EntryKind::Picture && entry.kind != EntryKind::Picture)
            droppedPicture = old.pictureFile;
        old = entry;
    } else {
        updated.push_back(entry);
    }
    if (!WriteLibraryFile(library.path, updated)) {
        if (entry.kind == EntryKind::Picture) {
            if (oldPicture) {
                WritePicture(library, entry.pictureFile, *oldPicture);
            } else if (!PictureFileInUse(library.entries, entry.pictureFile)) {
                RemoveFileAt(PicturePath(library, entry.pictureFile));
            }
        }
        return LibraryChangeStatus::WriteFailed;
    }
    library.entries = std::move(updated);
    // The dropped file is removed only after the list is written, and only when no entry left
    // names it.
    if (!droppedPicture.empty() && !PictureFileInUse(library.entries, droppedPicture)) {
        RemoveFileAt(PicturePath(library, droppedPicture));
    }
    return LibraryChangeStatus::Done;
}

LibraryChangeStatus SaveNewSchemes(Library& library, std::vector<LibraryEntry> schemes,
                                   std::string_view changed) {
    // An empty batch writes nothing and skips the re-read.
    if (schemes.empty()) return LibraryChangeStatus::Done;
    if (const LibraryChangeStatus refreshed = RefreshForChange(library);
        refreshed != LibraryChangeStatus::Done) {
        return refreshed;
    }
    std::vector<LibraryEntry> updated = library.entries;
    updated.reserve(updated.size() + schemes.size());
    std::unordered_set<std::string> names;
    for (const LibraryEntry& entry : updated) names.insert(entry.name);
    // The counter runs across the whole batch, so each scheme takes the next free number. With
    // "方案1" and "方案3" present, two new schemes get "方案2" and "方案4".
    long long n = 1;
    for (LibraryEntry& scheme : schemes) {
        std::string name;
        do {
            name = kSchemeNamePrefix + NumberText(n++);
        } while (names.count(name) != 0);
        names.insert(name);
        scheme.name = std::move(name);
        // Kind, group and picture file are forced, whatever the caller's entries held.
        scheme.kind = EntryKind::Scheme;
        scheme.group.clear();
        scheme.pictureFile.clear();
        scheme.changed = changed;
        updated.push_back(std::move(scheme));
    }
    if (!WriteLibraryFile(library.path, updated)) return LibraryChangeStatus::WriteFailed;
    library.entries = std::move(updated);
    return LibraryChangeStatus::Done;
}

LibraryChangeStatus RenameEntry(Library& library, std::string_view oldName, std::string_view typedName,
                                std::string_view changed) {
    const std::string newName = TrimEntryName(typedName);
    if (IsBlankName(newName)) return LibraryChangeStatus::EmptyName;
    if (const LibraryChangeStatus refreshed = RefreshForChange(library);
        refreshed != LibraryChangeStatus::Done) {
        return refreshed;
    }
    const std::ptrdiff_t at = IndexOf(library.entries, oldName);
    // A vanished entry reports NotFound before the same-name test, even when the new name equals
    // the old.
    if (at < 0) return LibraryChangeStatus::NotFound;
    // A rename to the same name, after trimming, writes nothing.
    if (oldName == newName) return LibraryChangeStatus::Done;
    if (IndexOf(library.entries, newName) >= 0) return LibraryChangeStatus::NameExists;
    std::vector<LibraryEntry> updated = library.entries;
    LibraryEntry& entry = updated[static_cast<std::size_t>(at)];
    const std::string oldFile = entry.pictureFile;
    entry.name = newName;
    entry.group.clear();  // a renamed entry is the author's own from now on
    entry.changed = changed;
    bool moved = false;
    if (entry.kind == EntryKind::Picture) {
        entry.pictureFile = UniquePictureFile(updated, newName, newName);  // its own old file does not count
        const std::string from = PicturePath(library, oldFile);
        const std::string to = PicturePath(library, entry.pictureFile);
        // Nothing moves when the file name stays the same or the old file is not there.
        if (from != to && FileExistsAt(from)) {
            // A change of case only is the same file to Windows: go through
            // a name of its own.
            const std::string step = to + ".rename";
            // The case-only path renames to "<to>.rename" and then to `to`. When the second step
            // fails it moves the file back, and the comma gives false so the rename fails.
            moved = AsciiLowered(oldFile) == AsciiLowered(entry.pictureFile)
                        ? RenameFileAt(from, step) &&
                              (RenameFileAt(step, to) || (RenameFileAt(step, from), false))
                        : RenameFileAt(from, to);
            if (!moved) return LibraryChangeStatus::WriteFailed;
        }
    }
    if (!WriteLibraryFile(library.path, updated)) {
        // The picture is moved back when the list cannot be written, so its file matches the old
        // entry again.
        if (moved) RenameFileAt(PicturePath(library, entry.pictureFile), PicturePath(library, oldFile));
        return LibraryChangeStatus::WriteFailed;
    }
    library.entries = std::move(updated);
    return LibraryChangeStatus::Done;
}

LibraryChangeStatus DeleteEntry(Library& library, std::string_view name) {
    if (const LibraryChangeStatus refreshed = RefreshForChange(library);
        refreshed != LibraryChangeStatus::Done) {
        return refreshed;
    }
    const std::ptrdiff_t at = IndexOf(library.entries, name);
    if (at < 0) return LibraryChangeStatus::NotFound;
    std::vector<LibraryEntry> updated = library.entries;
    const LibraryEntry removed = updated[static_cast<std::size_t>(at)];
    updated.erase(updated.begin() + at);
    // The file is written before memory changes; a failed write leaves the entry in place.
    if (!WriteLibraryFile(library.path, updated)) return LibraryChangeStatus::WriteFailed;
    library.entries = std::move(updated);
    // The picture is removed only once the list is written, and only when no remaining entry names
    // the same file ignoring case.
    if (removed.kind == EntryKind::Picture && !PictureFileInUse(library.entries, removed.pictureFile)) {
        RemoveFileAt(PicturePath(library, removed.pictureFile));
    }
    return LibraryChangeStatus::Done;
}

LibraryChangeStatus KeepLastClosed(Library& library, std::vector<LibraryEntry> rows,
                                   std::string_view changed) {
    // An empty batch keeps the current kLastClosedGroup entries as they are.
    if (rows.empty()) return LibraryChangeStatus::Done;
    if (const LibraryChangeStatus refreshed = RefreshForChange(library);
        refreshed != LibraryChangeStatus::Done) {
        return refreshed;
    }
    std::vector<LibraryEntry> updated;
    std::vector<std::string> droppedPictures;
    for (const LibraryEntry& entry : library.entries) {
        // Every entry of the group is dropped and replaced by `rows`; the dropped entries'
        // pictures are remembered for removal.
        if (entry.group == kLastClosedGroup) {
            if (entry.kind == EntryKind::Picture) droppedPictures.push_back(entry.pictureFile);
        } else {
            updated.push_back(entry);
        }
    }
    std::unordered_set<std::string> names;
    // Names of dropped entries do not count, so the new rows take the numbers from 1 again, as
    // "<group> 1", "<group> 2".
    for (const LibraryEntry& entry : updated) names.insert(entry.name);
    long long n = 1;
    for (LibraryEntry& row : rows) {
        std::string name;
        do {
            name = std::string(kLastClosedGroup) + " " + NumberText(n++);
        } while (names.count(name) != 0);
        names.insert(name);
        row.name = std::move(name);
        row.group = kLastClosedGroup;
        row.kind = EntryKind::Scheme;
        row.pictureFile.clear();
        row.changed = changed;
        updated.push_back(std::move(row));
    }
    // Dropped pictures are removed only after the write, and only when no entry left names the
    // file.
    if (!WriteLibraryFile(library.path, updated)) return LibraryChangeStatus::WriteFailed;
    library.entries = std::move(updated);
    for (const std::string& file : droppedPictures) {
        if (!PictureFileInUse(library.entries, file)) RemoveFileAt(PicturePath(library, file));
    }
    return LibraryChangeStatus::Done;
}

LibraryChangeStatus SaveLibraryAs(Library& library, const std::string& newPath) {
    if (library.readOnly) return LibraryChangeStatus::ReadOnly;
    // Saving to the library's own path only reloads it from disk.
    if (newPath == library.path) return ReloadLibrary(library);
    if (const LibraryChangeStatus refreshed = RefreshForChange(library);
        refreshed != LibraryChangeStatus::Done) {
        return refreshed;
    }
    Library copy;
    copy.path = newPath;
    copy.entries = library.entries;
    for (const LibraryEntry& entry : copy.entries) {
        if (entry.kind != EntryKind::Picture) continue;
        // Each picture is copied into the new picture folder before the new list is written. A
        // picture that cannot be read is skipped; one that cannot be written stops the save.
        const std::optional<std::string> bytes = ReadWholeFile(PicturePath(library, entry.pictureFile));
        if (bytes && !WritePicture(copy, entry.pictureFile, *bytes)) return LibraryChangeStatus::WriteFailed;
    }
    if (!WriteLibraryFile(copy.path, copy.entries)) return LibraryChangeStatus::WriteFailed;
    // On success the library is the copy at `newPath`; the old file and its pictures stay where
    // they were.
    library = std::move(copy);
    return LibraryChangeStatus::Done;
}

LibraryChangeStatus ReloadLibrary(Library& library) {
    DiskRead read = ReadFromDisk(library.path);
    // On Unreadable the entries stay as they were. A missing file empties the list.
    if (read.status == LibraryChangeStatus::Unreadable) return read.status;
    // Read-only, once set, stays set; reloading never lifts it.
    library.readOnly = library.readOnly || read.status == LibraryChangeStatus::ReadOnly;
    library.entries = std::move(read.entries);
    return LibraryChangeStatus::Done;
}

std::string ReadEntryPicture(const Library& library, const LibraryEntry& entry) {
    // The empty text also stands for a non-picture entry, a refused file name or a file that
    // cannot be read.
    if (entry.kind != EntryKind::Picture || !IsSafePictureFileName(entry.pictureFile)) return {};
    return ReadWholeFile(PicturePath(library, entry.pictureFile)).value_or(std::string());
}

// ---- Lookups ------------------------------------------------------------------

const LibraryEntry* FindEntry(const Library& library, std::string_view name) {
    // The pointer goes into `library.entries` and stops being valid once any change replaces that
    // vector.
    const std::ptrdiff_t at = IndexOf(library.entries, name);
    return at < 0 ? nullptr : &library.entries[static_cast<std::size_t>(at)];
}

std::string NextSchemeName(const std::vector<LibraryEntry>& entries) {
    std::unordered_set<std::string_view> names;
    // The set views the entries' names, so it must not outlive `entries`; the lowest free number
    // is returned.
    for (const LibraryEntry& entry : entries) names.insert(entry.name);
    for (long long n = 1;; ++n) {
        std::string name = kSchemeNamePrefix + NumberText(n);
        if (names.count(name) == 0) return name;
    }
}

// Unknown values fall back to the scheme caption. These captions are also the kind texts the file
// stores and ParseLibraryText matches.
std::string_view KindCaption(EntryKind kind) {
    switch (kind) {
        case EntryKind::Picture:
            return kPictureKindText;
        case EntryKind::Text:
            return kTextKindText;
        case EntryKind::Scheme:
            break;
    }
    return kSchemeKindText;
}

std::vector<std::size_t> FilterEntries(const std::vector<LibraryEntry>& entries, std::string_view filter) {
    std::vector<std::size_t> shown;
    shown.reserve(entries.size());
    // ASCII letters match ignoring case, other bytes exactly; an empty filter keeps every index,
    // in library order.
    const std::string wanted = AsciiLowered(filter);
    std::string lowered;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!wanted.empty()) {
            lowered.assign(entries[i].name);
            for (char& c : lowered) c = AsciiLower(c);
            if (lowered.find(wanted) == std::string::npos) continue;
        }
        shown.push_back(i);
    }
    return shown;
}

// ---- Schemes ----------------------------------------------------------------

Scheme SchemeOfEntry(const LibraryEntry& entry) {
    // An entry written without a direction searches as the page's emptied
    // box would: in direction 0.
    const std::string direction = entry.direction.empty() ? std::string(kDefaultDirection) : entry.direction;
    // The default direction is used only for colour schemes below; a picture entry passes its
    // direction on as written, even when empty.
    if (entry.kind == EntryKind::Text) {
        TextScheme text;
        text.rangeText = entry.range;
        text.colourFormat = entry.colours;
        text.findText = entry.findText;
        text.similarity = entry.similarity;
        text.dictFile = entry.dictFile;
        return text;
    }
    if (entry.kind == EntryKind::Picture) {
        PictureScheme picture;
        picture.rangeEdits = RangeEditsOfText(entry.range);
        // The picture scheme names its picture by the entry's name, not by its file in the picture
        // folder.
        if (!entry.name.empty()) picture.pictures.push_back(entry.name);
        picture.delta = entry.delta;
        picture.similarity = entry.similarity;
        picture.direction = entry.direction;
        return picture;
    }
    ColourScheme colour;
    colour.rangeText = entry.range;
    colour.colourList = entry.colours;
    // The scheme's first point is the stored origin.
    colour.firstPoint = {entry.originX, entry.originY};
    colour.similarity = entry.similarity;
    colour.direction = direction;
    return colour;
}

LibraryEntry EntryOfScheme(const Scheme& scheme) {
    // The entry's group, note, change time and picture file stay empty for the caller to set. So
    // does its name, except for a picture, which takes its first picture's name.
    LibraryEntry entry;
    std::visit(Overloaded{
                   [&](const ColourScheme& colour) {
                       entry.kind = EntryKind::Scheme;
                       entry.range = colour.rangeText;
                       entry.colours = colour.colourList;
                       entry.originX = colour.firstPoint.x;
                       entry.originY = colour.firstPoint.y;
                       entry.similarity = colour.similarity;
                       entry.direction = colour.direction;
                   },
                   [&](const PictureScheme& picture) {
                       entry.kind = EntryKind::Picture;
                       entry.name = FirstPictureName(picture);
                       entry.range = JoinRangeEdits(picture.rangeEdits);
                       entry.delta = picture.delta;
                       entry.similarity = picture.similarity;
                       entry.direction = picture.direction;
                   },
                   [&](const TextScheme& text) {
                       entry.kind = EntryKind::Text;
                       entry.range = text.rangeText;
                       entry.colours = text.colourFormat;
                       entry.findText = text.findText;
                       entry.similarity = text.similarity;
                       entry.dictFile = text.dictFile;
                   },
               },
               scheme);
    return entry;
}
