#include "plugin/builtin_component_win.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "platform/text_convert.h"
#include "plugin/bitmap_file.h"
#include "plugin/colour_pattern.h"
#include "plugin/dict_slots.h"
#include "plugin/match_texts.h"
#include "plugin/picture_cache.h"
#include "plugin/screen_source_win.h"
#include "search/all_matches.h"
#include "search/search_engine.h"
#include "text/binarise.h"
#include "text/colour_format.h"
#include "text/fetch_word.h"
#include "text/recognise.h"

namespace {

// The mode texts the mode chooser offers.
constexpr std::string_view kScreenDisplay = "normal";
constexpr std::string_view kContentDisplays[] = {
    "gdi", "gdi2", "dx", "dx2", "dx3", "dx.graphic.2d", "dx.graphic.opengl", "dx.graphic.opengl.esv2"};
constexpr std::string_view kRealMouse = "normal";
constexpr std::string_view kMessageMice[] = {"windows", "windows3"};
constexpr std::string_view kKeypads[] = {"normal", "windows", "dx.keypad.api"};

template <size_t N>
bool IsOneOf(std::string_view text, const std::string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

// Where pixels come from while bound: the screen at the window's place, or
// the window's own drawing (seen even where it is covered).
enum class Display { Screen, WindowContent };
// How clicks reach the target: the real pointer, or messages posted to it.
enum class Mouse { Real, Messages };

struct Binding {
    HWND window = nullptr;  // null while unbound
    Display display = Display::Screen;
    Mouse mouse = Mouse::Real;
};

enum MethodId : DISPID {
    kSetShowErrorMsg = 1,
    kSetParam64ToPointer,
    kVer,
    kSetPath,
    kBindWindowEx,
    kUnBindWindow,
    kCapture,
    kFindMultiColor,
    kFindPic,
    kFindPicE,
    kMoveTo,
    kLeftClick,
    kFindMultiColorEx,
    kFindPicEx,
    kSetDict,
    kUseDict,
    kAddDict,
    kSaveDict,
    kGetDict,
    kGetDictCount,
    kClearDict,
    kGetNowDict,
    kOcr,
    kOcrEx,
    kFindStr,
    kFindStrEx,
    kFindStrFast,
    kFetchWord,
};

struct MethodEntry {
    std::wstring_view name;
    DISPID id;
    UINT argCount;
};

constexpr MethodEntry kMethods[] = {
    {L"SetShowErrorMsg", kSetShowErrorMsg, 1},
    {L"SetParam64ToPointer", kSetParam64ToPointer, 0},
    {L"Ver", kVer, 0},
    {L"SetPath", kSetPath, 1},
    {L"BindWindowEx", kBindWindowEx, 6},
    {L"UnBindWindow", kUnBindWindow, 0},
    {L"Capture", kCapture, 5},
    {L"FindMultiColor", kFindMultiColor, 10},
    {L"FindPic", kFindPic, 10},
    {L"FindPicE", kFindPicE, 8},
    {L"MoveTo", kMoveTo, 2},
    {L"LeftClick", kLeftClick, 0},
    {L"FindMultiColorEx", kFindMultiColorEx, 8},
    {L"FindPicEx", kFindPicEx, 8},
    {L"SetDict", kSetDict, 2},
    {L"UseDict", kUseDict, 1},
    {L"AddDict", kAddDict, 2},
    {L"SaveDict", kSaveDict, 2},
    {L"GetDict", kGetDict, 2},
    {L"GetDictCount", kGetDictCount, 1},
    {L"ClearDict", kClearDict, 1},
    {L"GetNowDict", kGetNowDict, 0},
    {L"Ocr", kOcr, 6},
    {L"OcrEx", kOcrEx, 6},
    {L"FindStr", kFindStr, 9},
    {L"FindStrEx", kFindStrEx, 7},
    {L"FindStrFast", kFindStrFast, 9},
    {L"FetchWord", kFetchWord, 6},
};

wchar_t FoldCase(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Member names compare without regard to case, as COM resolves them.
bool SameName(std::wstring_view a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == L'\0' || FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return b[i] == L'\0';
}

const MethodEntry* FindMethod(const wchar_t* name) {
    for (const MethodEntry& method : kMethods) {
        if (SameName(method.name, name)) {
            return &method;
        }
    }
    return nullptr;
}

const MethodEntry* FindMethod(DISPID id) {
    for (const MethodEntry& method : kMethods) {
        if (method.id == id) {
            return &method;
        }
    }
    return nullptr;
}

// Stores an integer where a by-reference argument points, converted to the
// referenced type. Arguments passed by value cannot carry anything back and
// are left alone.
void WriteThrough(VARIANT& target, int32_t value) {
    VARIANT* slot = &target;
    // A reference to a VARIANT may itself hold a reference; follow a few.
    for (int depth = 0; depth < 4; ++depth) {
        if (!(V_VT(slot) & VT_BYREF) || V_BYREF(slot) == nullptr) {
            return;
        }
        VARTYPE base = V_VT(slot) & ~VT_BYREF;
        if (base != VT_VARIANT) {
            break;
        }
        VARIANT* inner = V_VARIANTREF(slot);
        if (!(V_VT(inner) & VT_BYREF)) {
            VariantClear(inner);
            V_VT(inner) = VT_I4;
            V_I4(inner) = value;
            return;
        }
        slot = inner;
    }
    VARTYPE base = V_VT(slot) & ~VT_BYREF;
    if (!(V_VT(slot) & VT_BYREF) || base == VT_VARIANT || (base & (VT_ARRAY | VT_VECTOR))) {
        return;
    }
    VARIANT source;
    V_VT(&source) = VT_I4;
    V_I4(&source) = value;
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeTypeEx(&converted, &source, LOCALE_INVARIANT, 0, base))) {
        return;
    }
    size_t size = 0;
    switch (base) {
        case VT_I1:
        case VT_UI1:
            size = 1;
            break;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            size = 2;
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR:
            size = 4;
            break;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
            size = 8;
            break;
        case VT_BSTR:
            SysFreeString(*V_BSTRREF(slot));
            *V_BSTRREF(slot) = V_BSTR(&converted);  // ownership moves to the caller's variable
            return;
        default:
            VariantClear(&converted);
            return;
    }
    // Every member of the VARIANT's value union starts at the same place.
    std::memcpy(V_BYREF(slot), &V_I8(&converted), size);
}

// The arguments of one Invoke in call order (DISPPARAMS lists them last to
// first). A conversion failure is remembered with the argument's position;
// the method then does nothing and Invoke reports it.
class Arguments {
public:
    Arguments(DISPPARAMS& params, UINT* argError) : params_(params), argError_(argError) {}

    double Double(UINT index) {
        VARIANT converted;
        if (!Convert(index, VT_R8, converted)) {
            return 0;
        }
        return V_R8(&converted);
    }
    // Numbers are truncated toward zero, as everywhere in the program.
    int32_t Int(UINT index) { return TruncateToInt32(Double(index)); }
    std::string Text(UINT index) {
        VARIANT converted;
        if (!Convert(index, VT_BSTR, converted)) {
            return {};
        }
        std::string text = BstrToUtf8(V_BSTR(&converted));
        VariantClear(&converted);
        return text;
    }
    void SetInt(UINT index, int32_t value) { WriteThrough(At(index), value); }

    HRESULT Status() const { return status_; }

private:
    VARIANT& At(UINT index) { return params_.rgvarg[params_.cArgs - 1 - index]; }
    bool Convert(UINT index, VARTYPE type, VARIANT& out) {
        if (ConvertVariant(At(index), type, out)) {
            return true;
        }
        if (SUCCEEDED(status_)) {
            status_ = DISP_E_TYPEMISMATCH;
            if (argError_) {
                *argError_ = params_.cArgs - 1 - index;
            }
        }
        return false;
    }

    DISPPARAMS& params_;
    UINT* argError_;
    HRESULT status_ = S_OK;
};

// A 32-bit handle value as the window handle it stands for (handles are
// sign-extended from their low 32 bits).
HWND HandleFromInt(int32_t value) { return reinterpret_cast<HWND>(static_cast<intptr_t>(value)); }

int ClampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The pixels of a rectangle of the current view, and where they sit in the
// component's coordinates.
struct Snapshot {
    PixelBuffer buffer;
    PixelView view;
    int originX = 0;
    int originY = 0;

    SearchRect Whole() const { return SearchRect{0, 0, view.width - 1, view.height - 1}; }
};

// Reads the inclusive rectangle (component coordinates) clipped to the view.
// False when nothing of it is left, or the bound window is gone.
bool ReadView(const Binding& binding, SearchRect rect, Snapshot& out) {
    // The view's extent in component coordinates (right and bottom
    // exclusive) and the screen position of the component's origin.
    RECT screen = VirtualScreenRect();
    int64_t left = screen.left, top = screen.top, right = screen.right, bottom = screen.bottom;
    int64_t toScreenX = 0, toScreenY = 0;
    if (binding.window) {
        RECT outer;
        if (!IsWindow(binding.window) || !GetWindowRect(binding.window, &outer)) {
            return false;
        }
        toScreenX = outer.left;
        toScreenY = outer.top;
        if (binding.display == Display::WindowContent) {
            if (!ReadWindowPixels(binding.window, out.buffer)) {
                return false;
            }
            left = 0;
            top = 0;
            right = out.buffer.width;
            bottom = out.buffer.height;
        } else {
            left = std::max<int64_t>(outer.left, screen.left) - outer.left;
            top = std::max<int64_t>(outer.top, screen.top) - outer.top;
            right = std::min<int64_t>(outer.right, screen.right) - outer.left;
            bottom = std::min<int64_t>(outer.bottom, screen.bottom) - outer.top;
        }
    }
    left = std::max<int64_t>(left, rect.left);
    top = std::max<int64_t>(top, rect.top);
    right = std::min<int64_t>(right, int64_t{rect.right} + 1);
    bottom = std::min<int64_t>(bottom, int64_t{rect.bottom} + 1);
    if (right <= left || bottom <= top) {
        return false;
    }
    int width = static_cast<int>(right - left);
    int height = static_cast<int>(bottom - top);
    if (binding.window && binding.display == Display::WindowContent) {
        out.view = out.buffer.SubView(static_cast<int>(left), static_cast<int>(top), width, height);
    } else {
        RECT part{static_cast<LONG>(left + toScreenX), static_cast<LONG>(top + toScreenY),
                  static_cast<LONG>(right + toScreenX), static_cast<LONG>(bottom + toScreenY)};
        if (!ReadScreenPixels(part, out.buffer)) {
            return false;
        }
        out.view = out.buffer.View();
    }
    out.originX = static_cast<int>(left);
    out.originY = static_cast<int>(top);
    return true;
}

// The deepest visible child of `root` under the screen point (root itself
// when none is), and the point in that window's client coordinates.
HWND WindowUnderPoint(HWND root, POINT screenPoint, POINT& client) {
    HWND target = root;
    for (int depth = 0; depth < 32; ++depth) {
        POINT p = screenPoint;
        ScreenToClient(target, &p);
        HWND child = ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (child == nullptr || child == target) {
            break;
        }
        target = child;
    }
    client = screenPoint;
    ScreenToClient(target, &client);
    return target;
}

LPARAM PointParam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y)));
}

class BuiltinComponent final : public IDispatch {
public:
    BuiltinComponent() = default;
    BuiltinComponent(const BuiltinComponent&) = delete;
    BuiltinComponent& operator=(const BuiltinComponent&) = delete;

    // Makes the object free-threaded for COM's marshalling as well: handed
    // to another apartment it arrives as the same direct pointer.
    void AggregateFreeThreadedMarshaler() {
        CoCreateFreeThreadedMarshaler(static_cast<IUnknown*>(this), marshaler_.Put());
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAgileObject)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        if (riid == __uuidof(IMarshal) && marshaler_) {
            return marshaler_->QueryInterface(riid, out);
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) {
            *info = nullptr;
        }
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        if (riid != IID_NULL) {
            return DISP_E_UNKNOWNINTERFACE;
        }
        if ((names == nullptr || ids == nullptr) && count > 0) {
            return E_POINTER;
        }
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
        }
        if (count == 0) {
            return S_OK;
        }
        const MethodEntry* method = names[0] ? FindMethod(names[0]) : nullptr;
        if (method == nullptr) {
            return DISP_E_UNKNOWNNAME;
        }
        ids[0] = method->id;
        // No method has named parameters.
        return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT* argError) override {
        if (riid != IID_NULL) {
            return DISP_E_UNKNOWNINTERFACE;
        }
        const MethodEntry* method = FindMethod(id);
        if (method == nullptr || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) {
            return DISP_E_MEMBERNOTFOUND;
        }
        DISPPARAMS none{};
        if (params == nullptr) {
            params = &none;
        }
        if (params->cNamedArgs != 0) {
            return DISP_E_NONAMEDARGS;
        }
        if (params->cArgs != method->argCount) {
            return DISP_E_BADPARAMCOUNT;
        }
        if (params->cArgs > 0 && params->rgvarg == nullptr) {
            return E_INVALIDARG;
        }
        // Nothing thrown inside may cross the COM boundary.
        try {
            Arguments args(*params, argError);
            ScopedVariant answer;
            HRESULT hr = Call(method->id, args, answer);
            if (FAILED(hr)) {
                return hr;
            }
            if (result) {
                *result = answer.Detach();
            }
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

private:
    ~BuiltinComponent() = default;

    HRESULT Call(DISPID id, Arguments& args, ScopedVariant& answer) {
        switch (id) {
            case kSetShowErrorMsg:
                args.Int(0);
                return Answer(args, answer, 1);
            case kSetParam64ToPointer:
                return Answer(args, answer, 1);
            case kVer:
                answer = ScopedVariant::Text(kBuiltinComponentVersion);
                return S_OK;
            case kSetPath:
                return SetPath(args, answer);
            case kBindWindowEx:
                return BindWindowEx(args, answer);
            case kUnBindWindow: {
                std::lock_guard lock(stateMutex_);
                binding_ = Binding{};
                return Answer(args, answer, 1);
            }
            case kCapture:
                return Capture(args, answer);
            case kFindMultiColor:
                return FindMultiColor(args, answer);
            case kFindPic:
            case kFindPicE:
                return FindPic(id == kFindPicE, args, answer);
            case kMoveTo:
                return MoveTo(args, answer);
            case kLeftClick:
                return LeftClick(args, answer);
            case kFindMultiColorEx:
                return FindMultiColorEx(args, answer);
            case kFindPicEx:
                return FindPicEx(args, answer);
            case kSetDict:
            case kUseDict:
            case kAddDict:
            case kSaveDict:
            case kGetDict:
            case kGetDictCount:
            case kClearDict:
            case kGetNowDict:
                return DictCall(id, args, answer);
            case kOcr:
            case kOcrEx:
                return Ocr(id == kOcrEx, args, answer);
            case kFindStr:
            case kFindStrFast:
            case kFindStrEx:
                return FindStr(id, args, answer);
            case kFetchWord:
                return FetchWord(args, answer);
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
    }

    static HRESULT Answer(const Arguments& args, ScopedVariant& answer, int32_t value) {
        if (FAILED(args.Status())) {
            return args.Status();
        }
        answer = ScopedVariant::Int(value);
        return S_OK;
    }

    Binding CurrentBinding() {
        std::lock_guard lock(stateMutex_);
        return binding_;
    }

    std::string CurrentPath() {
        std::lock_guard lock(stateMutex_);
        return path_;
    }

    HRESULT SetPath(Arguments& args, ScopedVariant& answer) {
        std::string folder = args.Text(0);
        if (FAILED(args.Status())) {
            return args.Status();
        }
        std::lock_guard lock(stateMutex_);
        path_ = std::move(folder);
        return Answer(args, answer, 1);
    }

    HRESULT BindWindowEx(Arguments& args, ScopedVariant& answer) {
        HWND window = HandleFromInt(args.Int(0));
        std::string display = args.Text(1);
        std::string mouse = args.Text(2);
        std::string keypad = args.Text(3);
        args.Text(4);  // public: nothing in this component depends on it
        args.Int(5);   // mode: likewise
        if (FAILED(args.Status())) {
            return args.Status();
        }
        bool displayKnown = display == kScreenDisplay || IsOneOf(display, kContentDisplays);
        bool mouseKnown = mouse == kRealMouse || IsOneOf(mouse, kMessageMice);
        bool bound =
            window != nullptr && IsWindow(window) && displayKnown && mouseKnown && IsOneOf(keypad, kKeypads);
        std::lock_guard lock(stateMutex_);
        // A failed bind leaves the component unbound, as the program then
        // considers it.
        binding_ = Binding{};
        if (bound) {
            binding_.window = window;
            binding_.display = display == kScreenDisplay ? Display::Screen : Display::WindowContent;
            binding_.mouse = mouse == kRealMouse ? Mouse::Real : Mouse::Messages;
        }
        return Answer(args, answer, bound ? 1 : 0);
    }

    static SearchRect RectArgs(Arguments& args) {
        SearchRect rect;
        rect.left = args.Int(0);
        rect.top = args.Int(1);
        rect.right = args.Int(2);
        rect.bottom = args.Int(3);
        return rect;
    }

    // The arguments every find call starts with: the range, two texts (the
    // first colour and the offsets, or the picture names and the colour
    // offset), the similarity and the direction.
    struct FindArgs {
        SearchRect rect;
        std::string first;
        std::string second;
        double similarity = 0;
        int direction = 0;
    };

    static FindArgs ReadFindArgs(Arguments& args) {
        FindArgs find;
        find.rect = RectArgs(args);
        find.first = args.Text(4);
        find.second = args.Text(5);
        find.similarity = args.Double(6);
        find.direction = args.Int(7);
        return find;
    }

    HRESULT Capture(Arguments& args, ScopedVariant& answer) {
        SearchRect rect = RectArgs(args);
        std::string file = args.Text(4);
        if (FAILED(args.Status())) {
            return args.Status();
        }
        Snapshot snapshot;
        bool written = !file.empty() && ReadView(CurrentBinding(), rect, snapshot) &&
                       SaveBitmap24(ResolvePicturePath(CurrentPath(), file), snapshot.view, snapshot.Whole());
        return Answer(args, answer, written ? 1 : 0);
    }

    HRESULT FindMultiColor(Arguments& args, ScopedVariant& answer) {
        const FindArgs find = ReadFindArgs(args);
        if (FAILED(args.Status())) {
            return args.Status();
        }
        FoundPoint found;
        std::optional<MultiColourScheme> scheme = ParseMultiColour(find.first, find.second, find.similarity);
        Snapshot snapshot;
        if (scheme && ReadView(CurrentBinding(), find.rect, snapshot)) {
            found = FindMultiColour(snapshot.view, snapshot.Whole(), *scheme, find.direction);
        }
        if (found.found) {
            found.x += snapshot.originX;
            found.y += snapshot.originY;
        } else {
            found.x = -1;
            found.y = -1;
        }
        args.SetInt(8, found.x);
        args.SetInt(9, found.y);
        return Answer(args, answer, found.found ? 1 : 0);
    }

    HRESULT FindPic(bool asText, Arguments& args, ScopedVariant& answer) {
        const FindArgs find = ReadFindArgs(args);
        if (FAILED(args.Status())) {
            return args.Status();
        }
        FoundPicture found;
        Snapshot snapshot;
        if (ReadView(CurrentBinding(), find.rect, snapshot)) {
            std::string folder = CurrentPath();
            std::lock_guard lock(cacheMutex_);
            found = FindPictureFiles(cache_, folder, snapshot.view, snapshot.Whole(), find.first, find.second,
                                     find.similarity, find.direction);
        }
        if (found.index >= 0) {
            found.x += snapshot.originX;
            found.y += snapshot.originY;
        } else {
            found = FoundPicture{};
        }
        if (asText) {
            answer = ScopedVariant::Text(FoundPictureText(found));
            return S_OK;
        }
        args.SetInt(8, found.x);
        args.SetInt(9, found.y);
        return Answer(args, answer, found.index);
    }

    // Every match, as FindMultiColor would find them one after another:
    // "x,y|x,y…", "" when none.
    HRESULT FindMultiColorEx(Arguments& args, ScopedVariant& answer) {
        const FindArgs find = ReadFindArgs(args);
        if (FAILED(args.Status())) {
            return args.Status();
        }
        std::vector<Match> matches;
        std::optional<MultiColourScheme> scheme = ParseMultiColour(find.first, find.second, find.similarity);
        Snapshot snapshot;
        if (scheme && ReadView(CurrentBinding(), find.rect, snapshot)) {
            matches = EnumerateSchemeMatches(snapshot.view, snapshot.Whole(), *scheme, find.direction);
        }
        answer = ScopedVariant::Text(MatchPointsText(matches, snapshot.originX, snapshot.originY));
        return S_OK;
    }

    // Every match of every picture of the list: "index,x,y|…", "" when none.
    HRESULT FindPicEx(Arguments& args, ScopedVariant& answer) {
        const FindArgs find = ReadFindArgs(args);
        if (FAILED(args.Status())) {
            return args.Status();
        }
        std::vector<Match> matches;
        std::optional<ColourAllowance> allowance = ParseAllowance(find.second);
        Snapshot snapshot;
        if (allowance && ReadView(CurrentBinding(), find.rect, snapshot)) {
            std::string folder = CurrentPath();
            std::lock_guard lock(cacheMutex_);
            const PictureList list = LoadPictureFiles(cache_, folder, find.first);
            matches = EnumeratePictureMatches(snapshot.view, snapshot.Whole(), list.pictures, *allowance,
                                              find.similarity, find.direction);
        }
        answer = ScopedVariant::Text(MatchPicturesText(matches, snapshot.originX, snapshot.originY));
        return S_OK;
    }

    // The dictionary calls; files are taken relative to the SetPath folder
    // like the other file arguments.
    HRESULT DictCall(DISPID id, Arguments& args, ScopedVariant& answer) {
        const int index = id == kGetNowDict ? 0 : args.Int(0);
        std::string text;
        int n = 0;
        if (id == kSetDict || id == kAddDict || id == kSaveDict) text = args.Text(1);
        if (id == kGetDict) n = args.Int(1);
        if (FAILED(args.Status())) return args.Status();
        const std::string folder = CurrentPath();
        std::lock_guard lock(textMutex_);
        switch (id) {
            case kSetDict:
                return Answer(args, answer, dicts_.SetDict(index, ResolvePicturePath(folder, text)));
            case kUseDict:
                return Answer(args, answer, dicts_.UseDict(index));
            case kAddDict:
                return Answer(args, answer, dicts_.AddDict(index, text));
            case kSaveDict:
                return Answer(args, answer, dicts_.SaveDict(index, ResolvePicturePath(folder, text)));
            case kGetDict:
                answer = ScopedVariant::Text(dicts_.GetDict(index, n));
                return S_OK;
            case kGetDictCount:
                return Answer(args, answer, dicts_.GetDictCount(index));
            case kClearDict:
                return Answer(args, answer, dicts_.ClearDict(index));
            default:
                return Answer(args, answer, dicts_.GetNowDict());
        }
    }

    // Ocr(x1, y1, x2, y2, format, sim) → the text; OcrEx → "label$x$y|…".
    HRESULT Ocr(bool listed, Arguments& args, ScopedVariant& answer) {
        const SearchRect rect = RectArgs(args);
        const std::string formatText = args.Text(4);
        const double similarity = args.Double(5);
        if (FAILED(args.Status())) return args.Status();
        std::string text;
        const ColourFormatResult format = ParseColourFormat(formatText);
        Snapshot snapshot;
        if (format.format && ReadView(CurrentBinding(), rect, snapshot)) {
            std::lock_guard lock(textMutex_);
            const PreparedDict& dict = dicts_.Current();
            auto lines = ReadText(snapshot.view, snapshot.Whole(), *format.format, dict, similarity);
            for (auto& line : lines) {
                for (PlacedGlyph& g : line) {
                    g.x += snapshot.originX;
                    g.y += snapshot.originY;
                }
            }
            text = listed ? OcrExText(lines, dict.labels) : OcrText(lines, dict.labels, *format.format);
        }
        answer = ScopedVariant::Text(text);
        return S_OK;
    }

    // FindStr and FindStrFast(x1, y1, x2, y2, texts, format, sim, intX,
    // intY) → index, -1 none; FindStrEx(…, sim) → "index,x,y|…".
    HRESULT FindStr(DISPID id, Arguments& args, ScopedVariant& answer) {
        const SearchRect rect = RectArgs(args);
        const std::string texts = args.Text(4);
        const std::string formatText = args.Text(5);
        const double similarity = args.Double(6);
        if (FAILED(args.Status())) return args.Status();
        std::vector<TextHit> found;
        const ColourFormatResult format = ParseColourFormat(formatText);
        Snapshot snapshot;
        if (format.format && ReadView(CurrentBinding(), rect, snapshot)) {
            std::lock_guard lock(textMutex_);
            found = FindTextHits(snapshot.view, snapshot.Whole(), texts, *format.format, dicts_.Current(),
                                 similarity);
        }
        for (TextHit& hit : found) {
            hit.x += snapshot.originX;
            hit.y += snapshot.originY;
        }
        if (id == kFindStrEx) {
            answer = ScopedVariant::Text(TextHitsText(found));
            return S_OK;
        }
        const TextHit first = FirstText(found);
        args.SetInt(7, first.x);
        args.SetInt(8, first.y);
        return Answer(args, answer, first.index);
    }

    // FetchWord(x1, y1, x2, y2, format, word) → one dictionary line, "" when
    // the range holds no text pixel.
    HRESULT FetchWord(Arguments& args, ScopedVariant& answer) {
        const SearchRect rect = RectArgs(args);
        const std::string formatText = args.Text(4);
        const std::string word = args.Text(5);
        if (FAILED(args.Status())) return args.Status();
        std::string line;
        const ColourFormatResult format = ParseColourFormat(formatText);
        Snapshot snapshot;
        if (format.format && ReadView(CurrentBinding(), rect, snapshot)) {
            line = ::FetchWord(Binarise(snapshot.view, snapshot.Whole(), *format.format), word);
        }
        answer = ScopedVariant::Text(line);
        return S_OK;
    }

    HRESULT MoveTo(Arguments& args, ScopedVariant& answer) {
        int32_t x = args.Int(0);
        int32_t y = args.Int(1);
        if (FAILED(args.Status())) {
            return args.Status();
        }
        Binding binding;
        {
            std::lock_guard lock(stateMutex_);
            lastMove_ = POINT{x, y};
            binding = binding_;
        }
        POINT screenPoint{x, y};
        if (binding.window) {
            RECT outer;
            if (!IsWindow(binding.window) || !GetWindowRect(binding.window, &outer)) {
                return Answer(args, answer, 0);
            }
            screenPoint = POINT{ClampToInt(int64_t{outer.left} + x), ClampToInt(int64_t{outer.top} + y)};
        }
        if (binding.window && binding.mouse == Mouse::Messages) {
            POINT client;
            HWND target = WindowUnderPoint(binding.window, screenPoint, client);
            bool posted = PostMessageW(target, WM_MOUSEMOVE, 0, PointParam(client)) != FALSE;
            return Answer(args, answer, posted ? 1 : 0);
        }
        return Answer(args, answer, SetCursorPos(screenPoint.x, screenPoint.y) ? 1 : 0);
    }

    HRESULT LeftClick(Arguments& args, ScopedVariant& answer) {
        Binding binding;
        POINT at;
        {
            std::lock_guard lock(stateMutex_);
            binding = binding_;
            at = lastMove_;
        }
        if (binding.window && binding.mouse == Mouse::Messages) {
            RECT outer;
            if (!IsWindow(binding.window) || !GetWindowRect(binding.window, &outer)) {
                return Answer(args, answer, 0);
            }
            POINT screenPoint{ClampToInt(int64_t{outer.left} + at.x), ClampToInt(int64_t{outer.top} + at.y)};
            POINT client;
            HWND target = WindowUnderPoint(binding.window, screenPoint, client);
            bool posted = PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(client)) &&
                          PostMessageW(target, WM_LBUTTONUP, 0, PointParam(client));
            return Answer(args, answer, posted ? 1 : 0);
        }
        INPUT inputs[2] = {};
        inputs[0].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].type = INPUT_MOUSE;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        return Answer(args, answer, SendInput(2, inputs, sizeof(INPUT)) == 2 ? 1 : 0);
    }

    std::atomic<ULONG> references_{1};
    ComPtr<IUnknown> marshaler_;

    // The state is copied out under the lock and used without it, so no
    // lock is held while a window is asked to draw itself (which waits for
    // that window's thread).
    std::mutex stateMutex_;
    Binding binding_;
    std::string path_;
    POINT lastMove_{0, 0};

    std::mutex cacheMutex_;
    PictureCache cache_;

    // The dictionaries, and the searches that read them.
    std::mutex textMutex_;
    DictSlots dicts_;
};

}  // namespace

ComPtr<IDispatch> CreateBuiltinComponent() {
    auto* component = new (std::nothrow) BuiltinComponent();
    if (component == nullptr) {
        return {};
    }
    component->AggregateFreeThreadedMarshaler();
    // The constructor's reference passes to the caller.
    return ComPtr<IDispatch>::Adopt(component);
}
