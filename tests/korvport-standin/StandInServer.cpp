// The in-process server around StandInPort: its class factory and the
// entry points that COM looks up in the DLL.

#include "tests/korvport-standin/StandInServer.h"

#include "tests/korvport-standin/StandInPort.h"

const CLSID kStandInClassId = {
    0xde17f3e5, 0x7d2c, 0x4ed7, {0xb1, 0xef, 0xb5, 0xdb, 0x71, 0x05, 0x76, 0x52}};
// Set when the DLL is attached; registration reads the DLL's path through it.
HMODULE g_standInModule = nullptr;

namespace {

// One count for living port objects, references to the factory and server locks together. The DLL
// may be unloaded only at 0.
LONG g_serverReferences = 0;

class StandInFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object; it keeps the server loaded while held.
    ULONG STDMETHODCALLTYPE AddRef() override {
        AddServerReference();
        // The returned counts are nominal: the factory is never deleted, so 2 and 1 merely say
        // that it is still alive.
        return 2;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        ReleaseServerReference();
        return 1;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return WithoutExceptions([&] {
            // The port starts with one reference and QueryInterface adds the caller's. Release
            // then drops the first, which leaves the caller as sole owner or, if the interface was
            // refused, destroys the port.
            StandInPort* port = new StandInPort();
            const HRESULT status = port->QueryInterface(iid, object);
            port->Release();
            return status;
        });
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            AddServerReference();
        } else {
            ReleaseServerReference();
        }
        return S_OK;
    }
};

StandInFactory g_factory;

}  // namespace

void AddServerReference() { InterlockedIncrement(&g_serverReferences); }

void ReleaseServerReference() { InterlockedDecrement(&g_serverReferences); }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_standInModule = instance;
        // Nothing here acts on threads starting or ending, so those notifications are turned off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (classId != kStandInClassId) return CLASS_E_CLASSNOTAVAILABLE;
    // On success the factory's AddRef has raised the server count, so the DLL stays loaded while
    // the caller holds the factory.
    return g_factory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow() { return g_serverReferences == 0 ? S_OK : S_FALSE; }
