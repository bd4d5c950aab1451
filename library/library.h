// The scheme library: named multi-point schemes and pictures kept in one
// UTF-8 JSON file, with the pictures as bitmap files in a folder beside it.
//
// Every change reads the file again, applies itself to what is there now and
// writes the whole file to a new file that then replaces the old one, so a
// second Tessel working on the same library never undoes this one's entries
// and a failed write leaves the old file whole. Nothing here touches a
// window: the library window and the menus call these and show the results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheme/scheme.h"

// The version this program writes. A file with a higher one opens read-only.
// A file holding a text entry is written as version 2, so that a Tessel
// that does not know text entries opens it read-only and never drops them;
// other files stay version 1.
inline constexpr int kLibraryFormatVersion = 2;
inline constexpr int kLibraryFormatVersionWithoutText = 1;

// Name of the default library, in the folder "Tessel" of the user's roaming
// application-data folder.
inline constexpr char kDefaultLibraryFolder[] = "Tessel";
inline constexpr char kDefaultLibraryFileName[] = "方案库.json";
// Beside the default library: the path of the library used last, so the next
// start opens it again.
inline constexpr char kLastLibraryFileName[] = "上次方案库.txt";

// The group that keeps the table's rows when Tessel closes.
inline constexpr char kLastClosedGroup[] = "上次关闭时";

// The picture folder's name is the library file's name without ".json" and
// with this after it.
inline constexpr char kPictureFolderSuffix[] = "_图片";

enum class EntryKind { Scheme, Picture, Text };

// The texts the list shows for the kinds.
inline constexpr char kSchemeKindText[] = "多点找色";
inline constexpr char kPictureKindText[] = "找图";
inline constexpr char kTextKindText[] = "文字";
// The kind's text in the list and in the file.
std::string_view KindCaption(EntryKind kind);

struct LibraryEntry {
    EntryKind kind = EntryKind::Scheme;
    std::string name;   // unique within the library; any characters
    std::string group;  // empty, or kLastClosedGroup
    // A scheme's range as its row holds it ("left,top,right,bottom"); a
    // picture's as the four range edits joined by ",".
    std::string range;
    std::string colours;       // scheme: the row's colour list; text: the colour format
    std::int32_t originX = 0;  // scheme: where its first point was picked
    std::int32_t originY = 0;
    std::string pictureFile;  // picture: its file name in the picture folder
    std::string delta;        // picture: colour offset
    std::string findText;     // text: FindStr's texts, empty for Ocr
    std::string dictFile;     // text: the dictionary file's path
    std::string similarity;
    std::string direction;
    std::string note;
    std::string changed;  // time of the last change, "YYYY-MM-DD HH:MM:SS"

    bool operator==(const LibraryEntry&) const = default;
};

// The scheme an entry keeps, and the entry a scheme makes (without name,
// group, picture file or time, which are the library's own). A picture
// entry's picture is named after the entry.
Scheme SchemeOfEntry(const LibraryEntry& entry);
LibraryEntry EntryOfScheme(const Scheme& scheme);

struct Library {
    std::string path;  // the JSON file
    std::vector<LibraryEntry> entries;
    // Written by a newer Tessel: shown, never changed.
    bool readOnly = false;
};

// ---- Files ------------------------------------------------------------------

// The folder that holds the pictures of the library at `libraryPath`, with a
// trailing separator (the one the path itself uses).
std::string PictureFolderOf(std::string_view libraryPath);

// The default library's path in the roaming application-data folder (with or
// without a trailing separator), and the file that remembers the last one.
std::string DefaultLibraryPath(std::string_view appDataFolder);
std::string LastLibraryNotePath(std::string_view appDataFolder);

// The file name a picture entry's bitmap gets: the name and ".bmp" when that
// is a plain file name Windows accepts, otherwise the name with every
// character Windows refuses replaced, shortened if long, and marked with a
// digest of the whole name, so different names keep different files. The
// result never holds a separator and never names a device.
std::string PictureFileName(std::string_view entryName);

// True when `fileName` is one file inside a folder: no separator, no ".."
// or device, nothing Windows refuses.
bool IsSafePictureFileName(std::string_view fileName);

// The picture file for a new picture entry: PictureFileName(name), made
// different (Windows compares file names without case) from every file the
// other entries use. `keepFor` names an entry whose file does not count (the
// entry being replaced or renamed).
std::string UniquePictureFile(const std::vector<LibraryEntry>& entries, std::string_view name,
                              std::string_view keepFor = {});

// ---- The JSON form ----------------------------------------------------------

enum class LibraryReadStatus {
    Ok,       // read (or no file yet: an empty library)
    Corrupt,  // not a library this program can read
    Newer,    // written by a newer version: read, but read-only
};

struct LibraryText {
    LibraryReadStatus status = LibraryReadStatus::Ok;
    std::vector<LibraryEntry> entries;
};

// The entries of a library file's text. Entries without a name, of no known
// kind or with a name already seen are skipped; a picture file name that
// would leave the picture folder is replaced by the entry's own.
LibraryText ParseLibraryText(std::string_view text);
std::string LibraryToText(const std::vector<LibraryEntry>& entries);

// ---- Opening ----------------------------------------------------------------

struct LibraryOpenResult {
    Library library;
    LibraryReadStatus status = LibraryReadStatus::Ok;
    // For a corrupt file: where it was kept (empty when it could not be moved
    // away; the library is then read-only so that nothing overwrites it).
    std::string keptAs;
};

// Opens the library at `path`. A missing file is an empty library (written
// at the first change). A file that cannot be read as a library is renamed
// to a free name beside it ("方案库.损坏1.json", …) and an empty library
// starts; a file from a newer version opens read-only.
LibraryOpenResult OpenLibrary(const std::string& path);

// The message for an open that was not plain, or empty.
std::string OpenMessage(const LibraryOpenResult& result);

// ---- Changes ----------------------------------------------------------------

enum class LibraryChangeStatus {
    Done,
    ReadOnly,    // the library is from a newer version
    NameExists,  // another entry has the name (and no replace was asked)
    NotFound,    // the entry is not there (any more)
    EmptyName,
    Unreadable,   // the file on disk cannot be read back before the change
    WriteFailed,  // the library file or a picture could not be written
};

// The message for a change that failed, naming the library's file where it
// helps; empty for Done.
std::string ChangeMessage(LibraryChangeStatus status, const Library& library);

// A typed name as the library keeps it: without the spaces, tabs and
// full-width spaces at both ends, so " 方案1" and "方案1" are one name.
std::string TrimEntryName(std::string_view typed);

// Adds an entry, or with `replace` puts it in the place of the entry of the
// same name (a named entry only by name, never by group). A picture entry
// brings its bitmap file's bytes; they are written first, into the picture
// folder, under UniquePictureFile. `changed` is the time text to store.
LibraryChangeStatus SaveEntry(Library& library, LibraryEntry entry, std::string_view pictureBytes,
                              bool replace, std::string_view changed);

// Adds multi-point entries (pasted lines beyond the table's rows) named
// "方案N" with the smallest free numbers, in the given order, with one read
// and one write of the file whatever their number: a paste of a thousand
// lines writes the library once, not once a line.
LibraryChangeStatus SaveNewSchemes(Library& library, std::vector<LibraryEntry> schemes,
                                   std::string_view changed);

LibraryChangeStatus RenameEntry(Library& library, std::string_view oldName, std::string_view newName,
                                std::string_view changed);

// Removes the entry and, when no other entry uses it, its picture file.
LibraryChangeStatus DeleteEntry(Library& library, std::string_view name);

// The rows of the table when Tessel closes: the group kLastClosedGroup is
// replaced by these entries (named "上次关闭时 1", … , or with a further
// number when a named entry holds that name). No rows leave the group as it
// was.
LibraryChangeStatus KeepLastClosed(Library& library, std::vector<LibraryEntry> rows,
                                   std::string_view changed);

// Writes the library and its pictures under another file name; the library
// then lives there. The old file stays.
LibraryChangeStatus SaveLibraryAs(Library& library, const std::string& newPath);

// Reads the file again without changing it (the list refreshes from it).
LibraryChangeStatus ReloadLibrary(Library& library);

// The bytes of a picture entry's bitmap; empty when the file is missing.
std::string ReadEntryPicture(const Library& library, const LibraryEntry& entry);

// ---- Lookups ----------------------------------------------------------------

const LibraryEntry* FindEntry(const Library& library, std::string_view name);

// "方案N" with the smallest N from 1 that no entry is named.
std::string NextSchemeName(const std::vector<LibraryEntry>& entries);

// The positions of the entries whose name holds `filter` (letters compared
// without ASCII case), in the library's order; all of them for an empty
// filter.
std::vector<std::size_t> FilterEntries(const std::vector<LibraryEntry>& entries, std::string_view filter);
