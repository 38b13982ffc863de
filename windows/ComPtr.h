#pragma once
// Owner of one COM interface reference: released when the owner lets go.

#include <unknwn.h>

#include "windows/UniqueHandle.h"

template <typename Interface>
struct ComReferenceTraits {
    using Handle = Interface*;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle reference) { reference->Release(); }
};

template <typename Interface>
using ComPtr = UniqueHandle<ComReferenceTraits<Interface>>;

// The slot that QueryInterface and CoCreateInstance fill.
template <typename Interface>
void** PutVoid(ComPtr<Interface>& pointer) {
    return reinterpret_cast<void**>(pointer.Put());
}
