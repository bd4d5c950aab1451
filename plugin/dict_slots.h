// The built-in component's ten glyph dictionaries and the one in use, as
// the plug-in's dictionary calls see them. Results are the plug-in's: 1 done,
// 0 not (a bad index, an unreadable file, a malformed line).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "text/glyph_dict.h"
#include "text/recognise.h"

inline constexpr int kDictSlotCount = 10;

class DictSlots {
public:
    // The file's good lines replace the slot's glyphs (bad lines are
    // skipped); an unreadable file leaves the slot as it was.
    int SetDict(int index, const std::string& utf8Path);
    int UseDict(int index);
    // Appends one line's glyph; a malformed line adds nothing.
    int AddDict(int index, std::string_view line);
    // Writes the slot as GBK (glyph_dict.h); nothing is written when a
    // label cannot be.
    int SaveDict(int index, const std::string& utf8Path) const;
    // The n-th line (from 0); "" when there is none.
    std::string GetDict(int index, int n) const;
    int GetDictCount(int index) const;
    int ClearDict(int index);
    int GetNowDict() const { return current_; }

    // The dictionary in use, prepared for matching (kept until it changes).
    const PreparedDict& Current();

private:
    static bool Valid(int index) { return index >= 0 && index < kDictSlotCount; }
    void Changed(int index);

    std::array<GlyphDict, kDictSlotCount> dicts_;
    int current_ = 0;
    std::optional<PreparedDict> prepared_;
};
