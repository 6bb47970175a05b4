// The small part of the component object model our stand-ins share: GUIDs,
// the common result codes and a reference-counted base.
#pragma once

#include "platform/win32/Win32.h"

#include <atomic>

#ifndef GUID_DEFINED
#define GUID_DEFINED
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
#endif

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

#ifndef E_NOTIMPL
#define E_NOTIMPL ((HRESULT)0x80004001)
#endif
#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002)
#endif
#ifndef E_POINTER
#define E_POINTER ((HRESULT)0x80004003)
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057)
#endif
#ifndef CO_E_NOTINITIALIZED
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0)
#endif
#ifndef REGDB_E_CLASSNOTREG
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#endif

#define CLSCTX_INPROC_SERVER 0x1

typedef uint32_t ULONG;

// The base of every interface our stand-ins hand out.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// The reference count of an object behind one or more interfaces.
class ComRefCount {
public:
    ULONG Add() { return ++m_Refs; }
    ULONG Drop() { return --m_Refs; }

private:
    std::atomic<ULONG> m_Refs{1};
};

// An object behind one interface: its reference count, and its deletion with
// the last Release.
template <class Interface>
class ComObject : public Interface {
public:
    ULONG AddRef() override { return m_Refs.Add(); }
    ULONG Release() override {
        ULONG left = m_Refs.Drop();
        if (left == 0) delete this;
        return left;
    }

protected:
    // QueryInterface of an object that answers only its own interface id.
    HRESULT QueryOwn(REFIID own, REFIID iid, void** object) {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != own) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }

private:
    ComRefCount m_Refs;
};
