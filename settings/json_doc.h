// JsonDoc: one JSON document, addressed by path texts such as "易语言.返回X".
//
// The document is a native value tree. Every operation resolves its path
// first (ResolvePath): "da", or "da" followed by "." or "[", addresses the
// root by its name when that names a present value; any other path is taken
// relative to the root ("" is the root, "[0]" a subscript of it, "a.b[2]" a
// member chain). Failures are never reported: a read that finds nothing gives
// its empty result, a write that cannot be carried out changes nothing.
//
// Copying a JsonDoc yields a second handle to the same document; GetObject and
// GetElementObject return new, independent documents.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// <windows.h> maps GetObject to GetObjectW; window code that needs the GDI
// call names GetObjectW explicitly.
#ifdef GetObject
#undef GetObject
#endif

// The value tree behind one or more JsonDoc handles.
struct JsonStore;

// Results of JsonDoc::TypeOf. 3 is never returned.
enum JsonType : int {
    kJsonUnknown = -1,  // the path cannot be followed, or a malformed path
    kJsonNull = 0,      // absent or null
    kJsonBoolean = 1,
    kJsonNumber = 2,
    kJsonObject = 4,
    kJsonArray = 5,
    kJsonText = 6,
};

class JsonDoc {
public:
    JsonDoc();
    virtual ~JsonDoc();
    JsonDoc(const JsonDoc&) = default;
    JsonDoc& operator=(const JsonDoc&) = default;

    // Gives the document a store of its own whose root is an empty object.
    virtual void Init();
    // Replaces the root by the value read from text: absent for the empty
    // text, null when the text is not JSON. True when the root is not null.
    virtual bool Parse(std::string_view text);
    virtual bool Clear();
    virtual std::string ToJson() const;
    // Without asJson stores value as a text; with asJson reads value as JSON
    // ("" stands for {}) and merges it into a present value at the path.
    virtual bool SetText(std::string_view path, std::string_view value, bool asJson = false);
    // Stores the JSON value read from value, replacing what is there.
    virtual bool SetRaw(std::string_view path, std::string_view value);
    // Rewrites path to its absolute form (beginning with "da"); true when it
    // names a value that is present and not null.
    virtual bool ResolvePath(std::string& path) const;
    virtual int TypeOf(std::string_view path) const;
    virtual std::string GetText(std::string_view path, bool asJson = false) const;
    virtual int GetMemberNames(std::vector<std::string>& names, std::string_view path) const;
    virtual int GetArrayLength(std::string_view path) const;
    virtual JsonDoc GetObject(std::string_view path) const;
    virtual bool Push(std::string_view value, std::string_view path, bool raw = false);
    virtual JsonDoc GetElementObject(int index, std::string_view path) const;
    virtual std::string GetElementText(int index, std::string_view path, bool asJson = false) const;
    virtual bool SetElement(int index, std::string_view path, std::string_view value, bool raw = false);
    // A negative index counts from the end; an index outside the array
    // removes nothing.
    virtual bool RemoveElement(int index, std::string_view path);
    virtual bool DeleteMember(std::string_view path);
    virtual bool SetNumber(std::string_view path, double number);
    virtual double GetNumber(std::string_view path) const;
    virtual std::string GetJson(std::string_view path) const;
    virtual std::shared_ptr<JsonStore> GetEngine() const;

    const std::string& RootName() const { return rootName; }

private:
    std::string rootName;
    std::shared_ptr<JsonStore> engine;
};
