#include "plugin/dict_slots.h"

void DictSlots::Changed(int index) {
    if (index == current_) prepared_.reset();
}

int DictSlots::SetDict(int index, const std::string& utf8Path) {
    if (!Valid(index)) return 0;
    DictTextResult read = ReadDictFile(utf8Path);
    // Bad lines of a file that was read are skipped; a file that could not
    // be read changes nothing.
    if (read.unreadable) return 0;
    dicts_[static_cast<size_t>(index)] = std::move(read.dict);
    Changed(index);
    return 1;
}

int DictSlots::UseDict(int index) {
    if (!Valid(index)) return 0;
    if (index != current_) prepared_.reset();
    current_ = index;
    return 1;
}

int DictSlots::AddDict(int index, std::string_view line) {
    if (!Valid(index)) return 0;
    DictLineResult parsed = ParseDictLine(line);
    if (!parsed.glyph) return 0;
    dicts_[static_cast<size_t>(index)].glyphs.push_back(std::move(*parsed.glyph));
    Changed(index);
    return 1;
}

int DictSlots::SaveDict(int index, const std::string& utf8Path) const {
    if (!Valid(index)) return 0;
    return WriteDictFile(utf8Path, dicts_[static_cast<size_t>(index)]).empty() ? 1 : 0;
}

std::string DictSlots::GetDict(int index, int n) const {
    if (!Valid(index)) return {};
    const auto& glyphs = dicts_[static_cast<size_t>(index)].glyphs;
    if (n < 0 || static_cast<size_t>(n) >= glyphs.size()) return {};
    return FormatDictLine(glyphs[static_cast<size_t>(n)]);
}

int DictSlots::GetDictCount(int index) const {
    if (!Valid(index)) return 0;
    return static_cast<int>(dicts_[static_cast<size_t>(index)].glyphs.size());
}

int DictSlots::ClearDict(int index) {
    if (!Valid(index)) return 0;
    dicts_[static_cast<size_t>(index)].glyphs.clear();
    Changed(index);
    return 1;
}

const PreparedDict& DictSlots::Current() {
    if (!prepared_) prepared_ = PrepareDict(dicts_[static_cast<size_t>(current_)]);
    return *prepared_;
}
