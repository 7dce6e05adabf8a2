#include "util/ResourceString.h"

#include "io/File.h"
#include "util/DynamicLibrary.h"
#include "util/Exception.h"

const char *const ResourceString::DEFAULT_LIBRARY = "xrlocal.dll";

DynamicLibrary *ResourceString::s_resourceLibrary = nullptr;
XRLoadStringProc ResourceString::s_loadStringProc = nullptr;
File *ResourceString::s_resourceFile = nullptr;

namespace {

XRLoadStringProc lookupLoadString(DynamicLibrary &library)
{
    return reinterpret_cast<XRLoadStringProc>(library.GetFunctionPointer("XRLoadString"));
}

} // namespace

ResourceString::ResourceString(uint32_t resourceId) : String(false), id(resourceId), loadStringProc(nullptr)
{
}

ResourceString::ResourceString(uint32_t resourceId, DynamicLibrary &library)
    : String(true), id(resourceId), loadStringProc(nullptr)
{
    loadStringProc = lookupLoadString(library);
    if (!loadStringProc)
        throw Exception(0xC1020005, "No XRLoadString procedure found in library");
    loadString();
}

ResourceString::~ResourceString() {}

void ResourceString::loadString() const
{
    if (!loadStringProc) {
        if (!s_loadStringProc)
            setResourceLibrary(File(*File::getExecutableDirectory(), DEFAULT_LIBRARY));
        loadStringProc = s_loadStringProc;
    }
    if (!loadStringProc)
        throw Exception(0xC1020005, "No resource library was specified");
    char buffer[2048];
    buffer[0] = '\0';
    loadStringProc(id, buffer, 2047);
    buffer[2047] = '\0';
    const_cast<ResourceString *>(this)->setValue(buffer);
}

void ResourceString::setResourceLibrary(const File &file)
{
    if (s_resourceLibrary) {
        // Nothing may keep pointing into the library being unloaded.
        Exception::s_loadErrorMessage = nullptr;
        s_loadStringProc = nullptr;
        delete s_resourceLibrary;
        s_resourceLibrary = nullptr;
    }
    s_resourceLibrary = new DynamicLibrary(file);
    s_loadStringProc = lookupLoadString(*s_resourceLibrary);
    if (!s_loadStringProc) {
        delete s_resourceLibrary;
        s_resourceLibrary = nullptr;
        throw Exception(0xC1020005, "No XRLoadString procedure found in library");
    }
    Exception::s_loadErrorMessage = reinterpret_cast<decltype(Exception::s_loadErrorMessage)>(
        s_resourceLibrary->GetFunctionPointer("XRLoadErrorMessage"));
    File *replaced = s_resourceFile;
    s_resourceFile = new File(file);
    delete replaced;
}

const File *ResourceString::getResourceLibrary()
{
    return s_resourceFile;
}
