#pragma once
// The DLL's own state: its module handle and how many objects and server
// locks keep it loaded.

#include <windows.h>

#include <new>

// {DE17F3E5-7D2C-4ED7-B1EF-B5DB71057652}: the stand-in's class id.
extern const CLSID kStandInClassId;
extern HMODULE g_standInModule;

void AddServerReference();
void ReleaseServerReference();

// The body of a COM method or DLL entry: no C++ exception may reach COM.
// Out of memory answers E_OUTOFMEMORY, any other exception E_UNEXPECTED.
template <typename Body>
HRESULT WithoutExceptions(Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
