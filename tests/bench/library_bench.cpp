// Speed of the scheme library with 10,000 entries: opening the file (read and
// parse) and filtering the list as a name is typed, one letter at a time,
// each against the goal of 100 ms and as a multiple of reading the file's
// bytes in the same run. Then "粘贴代码" of 100 and 1,000 lines into a
// library of 304 entries (all but the table's five go into the library),
// against the goal of well under a second, with the time a line takes at
// both sizes (their ratio stays near 1 when the time grows with the lines),
// beside the same paste saved one line at a time, as it was before. Wall-clock medians, and beside them the
// process's processor time, which a machine busy with other work inflates less. TESSEL_BENCH_RUNS sets the
// runs per median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "library/code_reader.h"
#include "library/library.h"
#include "platform/file_io.h"

namespace {

constexpr int kEntries = 10000;
constexpr double kGoalMs = 100;
constexpr int kPasteLibraryEntries = 304;
constexpr std::size_t kTableRows = 5;
constexpr double kPasteGoalMs = 500;

int Runs() {
    const char* text = std::getenv("TESSEL_BENCH_RUNS");
    return std::max(text != nullptr ? std::atoi(text) : 21, 1);
}

double cpuMedianMs = 0;  // of the last MedianMs

double MedianMs(const std::function<void()>& run) {
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < Runs(); ++i) {
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    cpuMedianMs = cpu[cpu.size() / 2];
    return times[times.size() / 2];
}

// Entries as an author's library holds them: schemes of a few points and
// pictures, names of a word and a number, notes on some.
std::vector<LibraryEntry> MakeEntries() {
    const char* words[] = {"登录按钮", "Login", "怪物", "背包", "确定", "Close", "血条", "地图"};
    std::vector<LibraryEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
        LibraryEntry entry;
        entry.kind = i % 4 == 3 ? EntryKind::Picture : EntryKind::Scheme;
        entry.name = std::string(words[i % 8]) + std::to_string(i);
        entry.range = std::to_string(i % 800) + ",0,1920,1080";
        if (entry.kind == EntryKind::Scheme) {
            entry.colours = "FF0000,5|-3|00FF00,12|7|0000FF,-4|20|ABCDEF";
            entry.originX = i % 1920;
            entry.originY = i % 1080;
        } else {
            entry.pictureFile = PictureFileName(entry.name);
            entry.delta = "101010";
        }
        entry.similarity = "0.9";
        entry.direction = "0";
        if (i % 5 == 0) entry.note = "第二关用";
        entry.changed = "2026-12-14 10:00:00";
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

int main() {
    const std::string folder = "/tmp/tessel-library-bench-" +
                               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::string path = folder + "/方案库.json";
    if (!EnsureDirectoryAt(folder) || !WriteWholeFileAtomic(path, LibraryToText(MakeEntries()))) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    }
    const LibraryOpenResult check = OpenLibrary(path);
    if (check.library.entries.size() != kEntries) {
        std::printf("read back %zu entries, not %d\n", check.library.entries.size(), kEntries);
        return 1;
    }

    std::size_t sink = 0;
    const double readMs = MedianMs([&] { sink += ReadWholeFile(path)->size(); });
    const double openMs = MedianMs([&] { sink += OpenLibrary(path).library.entries.size(); });
    std::printf("library of %d entries, %zu KB\n", kEntries, ReadWholeFile(path)->size() / 1024);
    const double openCpuMs = cpuMedianMs;
    std::printf("%-28s %8.2f ms (processor %.2f ms)  %6.1f x the file read  (goal %.0f ms)%s\n",
                "open (read and parse)", openMs, openCpuMs, openMs / readMs, kGoalMs,
                openMs < kGoalMs ? "" : "  OVER");

    const std::vector<LibraryEntry>& entries = check.library.entries;
    const std::string typed = "login12";
    for (std::size_t n = 1; n <= typed.size(); ++n) {
        const std::string filter = typed.substr(0, n);
        std::size_t shown = 0;
        const double ms = MedianMs([&] { shown = FilterEntries(entries, filter).size(); });
        std::printf("filter \"%s\" (%5zu shown) %11.3f ms  %6.2f x the file read  (goal %.0f ms)%s\n",
                    filter.c_str(), shown, ms, ms / readMs, kGoalMs, ms < kGoalMs ? "" : "  OVER");
    }
    const double chineseMs = MedianMs([&] { sink += FilterEntries(entries, "怪物1").size(); });
    std::printf("%-28s %8.3f ms  %6.2f x the file read  (goal %.0f ms)%s\n", "filter \"怪物1\"", chineseMs,
                chineseMs / readMs, kGoalMs, chineseMs < kGoalMs ? "" : "  OVER");
    std::printf("(file read %.2f ms)\n", readMs);

    // Pasting: the lines a row's "复制" writes, different colours each.
    const std::string pastePath = folder + "/粘贴.json";
    std::vector<LibraryEntry> existing = MakeEntries();
    existing.resize(kPasteLibraryEntries);
    const std::string existingText = LibraryToText(existing);
    const auto pasteText = [](int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) {
            char line[160];
            std::snprintf(
                line, sizeof line,
                "dm.FindMultiColor(15,74,469,200,\"%06X\",\"10|10|D73737,107|9|FFFFFF\",0.9,0,intX,intY)\r\n",
                i);
            text += line;
        }
        return text;
    };
    const auto paste = [&](const std::string& text, bool oneByOne) {
        WriteWholeFileAtomic(pastePath, existingText);
        Library library = OpenLibrary(pastePath).library;
        const PastedCode pasted = ReadPastedCode(text);
        std::vector<LibraryEntry> overflow;
        for (std::size_t i = kTableRows; i < pasted.lines.size(); ++i)
            overflow.push_back(EntryFromCode(pasted.lines[i]));
        if (oneByOne) {
            for (LibraryEntry& entry : overflow) {
                entry.name = NextSchemeName(library.entries);
                SaveEntry(library, entry, {}, false, "2026-12-15 10:00:00");
            }
        } else {
            SaveNewSchemes(library, std::move(overflow), "2026-12-15 10:00:00");
        }
        sink += library.entries.size();
    };
    double perLine[2] = {};
    int index = 0;
    for (const int lines : {100, 1000}) {
        const std::string text = pasteText(lines);
        const double ms = MedianMs([&] { paste(text, false); });
        perLine[index++] = ms / lines;
        std::printf(
            "paste %4d lines, %d entries %8.2f ms (processor %.2f ms)  %.4f ms a line  (goal %.0f ms)%s\n",
            lines, kPasteLibraryEntries, ms, cpuMedianMs, ms / lines, kPasteGoalMs,
            ms < kPasteGoalMs ? "" : "  OVER");
    }
    std::printf("a line of 1,000 against a line of 100: %.2f x\n", perLine[1] / perLine[0]);
    const std::string hundred = pasteText(100);
    const double oneByOneMs = MedianMs([&] { paste(hundred, true); });
    std::printf("paste  100 lines one line at a time %8.2f ms  %.1f x the paste above\n", oneByOneMs,
                oneByOneMs / (perLine[0] * 100));
    RemoveFileAt(pastePath);
    if (std::getenv("TESSEL_BENCH_KEEP") == nullptr) RemoveFileAt(path);
    return sink == 0 ? 1 : 0;
}
