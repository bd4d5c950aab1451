#include <algorithm>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

#include "platform/com_win.h"
#include "plugin/builtin_component_win.h"
#include "plugin/dm_plugin.h"

DmPlugin plugin;

namespace {

// The arguments of one call. Each value lives here, at a fixed place, and
// is passed by reference to it, so what the plug-in writes can be read back.
class RefArgs {
public:
    LONG& Int(int32_t value) {
        LONG& slot = ints_.emplace_back(value);
        Push(VT_I4, &slot);
        return slot;
    }
    void Double(double value) { Push(VT_R8, &doubles_.emplace_back(value)); }
    void Text(std::string_view text) { Push(VT_BSTR, texts_.emplace_back(text).Slot()); }
    std::span<VARIANT> List() { return variants_; }

private:
    void Push(VARTYPE type, void* where) {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = VT_BYREF | type;
        V_BYREF(&v) = where;
        variants_.push_back(v);
    }

    // Deques keep their elements in place as they grow.
    std::deque<LONG> ints_;
    std::deque<double> doubles_;
    std::deque<ScopedBstr> texts_;
    std::vector<VARIANT> variants_;  // by reference only: nothing to clear
};

ScopedVariant Call(IDispatch* object, std::string_view name, RefArgs& args) {
    DispatchResult result = DispatchCall(object, name, args.List());
    if (!result.Succeeded()) {
        return {};
    }
    return std::move(result.value);
}

ScopedVariant Call(IDispatch* object, std::string_view name) {
    RefArgs none;
    return Call(object, name, none);
}

// Integer results arrive as numbers of any kind and are read as a double,
// truncated toward zero. A call that failed, or answered with no number,
// gives `failed`: 0 for counts and found flags, -1 for picture indexes, so a
// failure never reads as a find.
int32_t IntResult(const ScopedVariant& value, int32_t failed = 0) {
    // A failed call leaves the result empty, which would otherwise read as 0.
    if (value.IsEmpty()) {
        return failed;
    }
    return value.ToTruncatedInt().value_or(failed);
}

// FindPic's answer for "no picture found".
constexpr int32_t kNoPicture = -1;

std::string TextResult(const ScopedVariant& value) { return value.ToText().value_or(std::string()); }

int32_t AddClamped(int32_t a, int32_t b) {
    int64_t sum = int64_t{a} + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

DmPlugin::DmPlugin() = default;

DmPlugin::DmPlugin(IDispatch* object) { Attach(object); }

DmPlugin::DmPlugin(const DmPlugin& other) { Attach(other.object_); }

DmPlugin& DmPlugin::operator=(const DmPlugin& other) {
    Attach(other.object_);
    return *this;
}

DmPlugin::~DmPlugin() { Release(); }

void DmPlugin::Attach(IDispatch* object) {
    if (object) {
        object->AddRef();
    }
    if (IDispatch* old = std::exchange(object_, object)) {
        old->Release();
    }
}

void DmPlugin::Release() { Attach(nullptr); }

void DmPlugin::Create() {
    Release();
    ComPtr<IDispatch> created = CreateDispatchObject(kPluginProgId);
    if (!created) {
        created = CreateBuiltinComponent();
    }
    Attach(created.Get());
    SetParam64ToPointer();
    SetShowErrorMsg(0);
}

int32_t DmPlugin::SetShowErrorMsg(int32_t show) {
    if (!object_) {
        return 0;
    }
    RefArgs args;
    args.Int(show);
    return IntResult(Call(object_, "SetShowErrorMsg", args));
}

int32_t DmPlugin::SetParam64ToPointer() {
    if (!object_) {
        return 0;
    }
    return IntResult(Call(object_, "SetParam64ToPointer"));
}

int32_t DmPlugin::UnBindWindow() {
    if (!object_) {
        return 0;
    }
    return IntResult(Call(object_, "UnBindWindow"));
}

int32_t DmPlugin::BindWindowEx(int32_t hwnd, std::string_view display, std::string_view mouse,
                               std::string_view keypad, std::string_view publicText, int32_t mode) {
    if (!object_) {
        return 0;
    }
    RefArgs args;
    args.Int(hwnd);
    args.Text(display);
    args.Text(mouse);
    args.Text(keypad);
    args.Text(publicText);
    args.Int(mode);
    return IntResult(Call(object_, "BindWindowEx", args));
}

int32_t DmPlugin::MoveTo(int32_t x, int32_t y) {
    if (!object_) {
        return 0;
    }
    RefArgs args;
    args.Int(x);
    args.Int(y);
    return IntResult(Call(object_, "MoveTo", args));
}

int32_t DmPlugin::LeftClick() {
    if (!object_) {
        return 0;
    }
    return IntResult(Call(object_, "LeftClick"));
}

void DmPlugin::FindMultiColorAndClick(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      std::string_view firstColor, std::string_view offsetColor, double sim,
                                      int32_t dir, int32_t& intX, int32_t& intY, bool click, int32_t offsetX,
                                      int32_t offsetY) {
    FindMultiColor(x1, y1, x2, y2, firstColor, offsetColor, sim, dir, intX, intY);
    // A position of 0 on either axis counts as not found.
    if (click && intX > 0 && intY > 0) {
        MoveTo(AddClamped(intX, offsetX), AddClamped(intY, offsetY));
        LeftClick();
    }
}

std::string DmPlugin::Ver() {
    if (!object_) {
        return {};
    }
    return TextResult(Call(object_, "Ver"));
}

int32_t DmPlugin::FindMultiColor(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view firstColor,
                                 std::string_view offsetColor, double sim, int32_t dir, int32_t& intX,
                                 int32_t& intY) {
    if (!object_) {
        return 0;
    }
    RefArgs args;
    args.Int(x1);
    args.Int(y1);
    args.Int(x2);
    args.Int(y2);
    args.Text(firstColor);
    args.Text(offsetColor);
    args.Double(sim);
    args.Int(dir);
    LONG& foundX = args.Int(intX);
    LONG& foundY = args.Int(intY);
    int32_t result = IntResult(Call(object_, "FindMultiColor", args));
    intX = foundX;
    intY = foundY;
    return result;
}

int32_t DmPlugin::SetPath(std::string_view path) {
    if (!object_) {
        return 0;
    }
    RefArgs args;
    args.Text(path);
    return IntResult(Call(object_, "SetPath", args));
}

int32_t DmPlugin::FindPic(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view picName,
                          std::string_view deltaColor, double sim, int32_t dir, int32_t& intX,
                          int32_t& intY) {
    if (!object_) {
        return kNoPicture;
    }
    RefArgs args;
    args.Int(x1);
    args.Int(y1);
    args.Int(x2);
    args.Int(y2);
    args.Text(picName);
    args.Text(deltaColor);
    args.Double(sim);
    args.Int(dir);
    LONG& foundX = args.Int(intX);
    LONG& foundY = args.Int(intY);
    int32_t result = IntResult(Call(object_, "FindPic", args), kNoPicture);
    intX = foundX;
    intY = foundY;
    return result;
}

std::string DmPlugin::FindPicE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view picName,
                               std::string_view deltaColor, double sim, int32_t dir) {
    if (!object_) {
        return {};
    }
    RefArgs args;
    args.Int(x1);
    args.Int(y1);
    args.Int(x2);
    args.Int(y2);
    args.Text(picName);
    args.Text(deltaColor);
    args.Double(sim);
    args.Int(dir);
    return TextResult(Call(object_, "FindPicE", args));
}

int32_t DmPlugin::Capture(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view file) {
    if (!object_) {
        return 0;
    }
    RefArgs args;
    args.Int(x1);
    args.Int(y1);
    args.Int(x2);
    args.Int(y2);
    args.Text(file);
    return IntResult(Call(object_, "Capture", args));
}

int32_t DmPlugin::SetDict(int32_t index, std::string_view file) {
    if (!object_) return 0;
    RefArgs args;
    args.Int(index);
    args.Text(file);
    return IntResult(Call(object_, "SetDict", args));
}

int32_t DmPlugin::UseDict(int32_t index) {
    if (!object_) return 0;
    RefArgs args;
    args.Int(index);
    return IntResult(Call(object_, "UseDict", args));
}

int32_t DmPlugin::AddDict(int32_t index, std::string_view line) {
    if (!object_) return 0;
    RefArgs args;
    args.Int(index);
    args.Text(line);
    return IntResult(Call(object_, "AddDict", args));
}

int32_t DmPlugin::SaveDict(int32_t index, std::string_view file) {
    if (!object_) return 0;
    RefArgs args;
    args.Int(index);
    args.Text(file);
    return IntResult(Call(object_, "SaveDict", args));
}

std::string DmPlugin::GetDict(int32_t index, int32_t n) {
    if (!object_) return {};
    RefArgs args;
    args.Int(index);
    args.Int(n);
    return TextResult(Call(object_, "GetDict", args));
}

int32_t DmPlugin::GetDictCount(int32_t index) {
    if (!object_) return 0;
    RefArgs args;
    args.Int(index);
    return IntResult(Call(object_, "GetDictCount", args));
}

int32_t DmPlugin::ClearDict(int32_t index) {
    if (!object_) return 0;
    RefArgs args;
    args.Int(index);
    return IntResult(Call(object_, "ClearDict", args));
}

int32_t DmPlugin::GetNowDict() {
    if (!object_) return 0;
    return IntResult(Call(object_, "GetNowDict"));
}

namespace {

// The range every text call starts with.
void RangeArgs(RefArgs& args, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    args.Int(x1);
    args.Int(y1);
    args.Int(x2);
    args.Int(y2);
}

int32_t FindStrCall(IDispatch* object, std::string_view name, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    std::string_view text, std::string_view colorFormat, double sim, int32_t& intX,
                    int32_t& intY) {
    if (!object) return kNoPicture;
    RefArgs args;
    RangeArgs(args, x1, y1, x2, y2);
    args.Text(text);
    args.Text(colorFormat);
    args.Double(sim);
    LONG& foundX = args.Int(intX);
    LONG& foundY = args.Int(intY);
    const int32_t result = IntResult(Call(object, name, args), kNoPicture);
    intX = foundX;
    intY = foundY;
    return result;
}

}  // namespace

std::string DmPlugin::Ocr(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view colorFormat,
                          double sim) {
    if (!object_) return {};
    RefArgs args;
    RangeArgs(args, x1, y1, x2, y2);
    args.Text(colorFormat);
    args.Double(sim);
    return TextResult(Call(object_, "Ocr", args));
}

std::string DmPlugin::OcrEx(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view colorFormat,
                            double sim) {
    if (!object_) return {};
    RefArgs args;
    RangeArgs(args, x1, y1, x2, y2);
    args.Text(colorFormat);
    args.Double(sim);
    return TextResult(Call(object_, "OcrEx", args));
}

int32_t DmPlugin::FindStr(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                          std::string_view colorFormat, double sim, int32_t& intX, int32_t& intY) {
    return FindStrCall(object_, "FindStr", x1, y1, x2, y2, text, colorFormat, sim, intX, intY);
}

std::string DmPlugin::FindStrEx(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                                std::string_view colorFormat, double sim) {
    if (!object_) return {};
    RefArgs args;
    RangeArgs(args, x1, y1, x2, y2);
    args.Text(text);
    args.Text(colorFormat);
    args.Double(sim);
    return TextResult(Call(object_, "FindStrEx", args));
}

int32_t DmPlugin::FindStrFast(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                              std::string_view colorFormat, double sim, int32_t& intX, int32_t& intY) {
    return FindStrCall(object_, "FindStrFast", x1, y1, x2, y2, text, colorFormat, sim, intX, intY);
}

std::string DmPlugin::FetchWord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view colorFormat,
                                std::string_view word) {
    if (!object_) return {};
    RefArgs args;
    RangeArgs(args, x1, y1, x2, y2);
    args.Text(colorFormat);
    args.Text(word);
    return TextResult(Call(object_, "FetchWord", args));
}

void ResetPlugin() { plugin.Release(); }
