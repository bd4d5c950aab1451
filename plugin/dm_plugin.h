// DmPlugin: the program's one wrapper around the automation plug-in. Every
// operation calls the plug-in method of the same name late-bound, with every
// argument passed by reference; integer results are read as a floating-point
// number and truncated toward zero, texts are taken unchanged.
//
// The automation object is created by the plug-in start-up thread's request
// on the UI thread (app/provision_win.cpp), which is also where every other
// call is made, so the object never needs marshalling between apartments.
// While it is empty (before creation, or when creation failed) every
// operation returns 0 or an empty text and leaves its outputs as they are;
// so does a call the plug-in fails. FindPic, whose 0 means "picture 0
// found", answers -1 ("not found") instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct IDispatch;

inline constexpr char kPluginProgId[] = "dm.dmsoft";

class DmPlugin {
public:
    DmPlugin();
    // Wraps an existing automation object (shares it, adds a reference).
    explicit DmPlugin(IDispatch* object);
    // A copy shares the same automation object.
    DmPlugin(const DmPlugin& other);
    DmPlugin& operator=(const DmPlugin& other);
    virtual ~DmPlugin();

    // Creates the object with ProgID dm.dmsoft or, where that class cannot
    // be created, the built-in component; then SetParam64ToPointer() and
    // SetShowErrorMsg(0). An object held before is released first.
    virtual void Create();
    virtual int32_t SetShowErrorMsg(int32_t show);
    virtual int32_t SetParam64ToPointer();
    virtual int32_t UnBindWindow();
    virtual void Release();
    virtual int32_t BindWindowEx(int32_t hwnd, std::string_view display, std::string_view mouse,
                                 std::string_view keypad, std::string_view publicText, int32_t mode);
    virtual int32_t MoveTo(int32_t x, int32_t y);
    virtual int32_t LeftClick();
    // FindMultiColor, then, when click is true and the found position is
    // greater than 0 on both axes, MoveTo(position + offset) and LeftClick().
    virtual void FindMultiColorAndClick(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                        std::string_view firstColor, std::string_view offsetColor, double sim,
                                        int32_t dir, int32_t& intX, int32_t& intY, bool click = false,
                                        int32_t offsetX = 0, int32_t offsetY = 0);
    virtual std::string Ver();
    virtual int32_t FindMultiColor(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   std::string_view firstColor, std::string_view offsetColor, double sim,
                                   int32_t dir, int32_t& intX, int32_t& intY);
    virtual int32_t SetPath(std::string_view path);
    virtual int32_t FindPic(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view picName,
                            std::string_view deltaColor, double sim, int32_t dir, int32_t& intX,
                            int32_t& intY);
    virtual std::string FindPicE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view picName,
                                 std::string_view deltaColor, double sim, int32_t dir);
    virtual int32_t Capture(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view file);

    // Text: glyph dictionaries (indexes 0–9; files relative to SetPath's
    // folder), recognition and word search. FindStr and FindStrFast answer
    // -1 ("not found") when the call cannot be made or fails.
    virtual int32_t SetDict(int32_t index, std::string_view file);
    virtual int32_t UseDict(int32_t index);
    virtual int32_t AddDict(int32_t index, std::string_view line);
    virtual int32_t SaveDict(int32_t index, std::string_view file);
    virtual std::string GetDict(int32_t index, int32_t n);
    virtual int32_t GetDictCount(int32_t index);
    virtual int32_t ClearDict(int32_t index);
    virtual int32_t GetNowDict();
    virtual std::string Ocr(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view colorFormat,
                            double sim);
    virtual std::string OcrEx(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view colorFormat,
                              double sim);
    virtual int32_t FindStr(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                            std::string_view colorFormat, double sim, int32_t& intX, int32_t& intY);
    virtual std::string FindStrEx(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                                  std::string_view colorFormat, double sim);
    virtual int32_t FindStrFast(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                                std::string_view colorFormat, double sim, int32_t& intX, int32_t& intY);
    virtual std::string FetchWord(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  std::string_view colorFormat, std::string_view word);

    // Whether an automation object is held.
    bool IsCreated() const { return object_ != nullptr; }
    // Holds `object` (adds a reference) in place of the current one.
    void Attach(IDispatch* object);
    // The held object without a new reference; null while empty.
    IDispatch* Object() const { return object_; }

private:
    IDispatch* object_ = nullptr;
};

// The one plug-in wrapper of the program (owner: this module; the object
// inside is created by the plug-in start-up step, released in FreeGlobals).
extern DmPlugin plugin;

// Initial state for InitGlobals and release for FreeGlobals: an empty object.
void ResetPlugin();
