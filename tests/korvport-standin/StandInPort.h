/*
 * Declares a reference-counted COM object that is reached through IDispatch alone. Invoke is the
 * public way in, and the private Call does the work behind it.
 */
#pragma once
// The stand-in port object: one automation method, dispatch id 40, which
// answers a printer name with the folder configured for it.

#include <oaidl.h>

class StandInPort final : public IDispatch {
public:
    StandInPort();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* badArgument) override;

private:
    // Being private, the destructor can be reached only through Release, so objects must be made
    // with new and never on the stack.
    ~StandInPort();
    HRESULT Call(DISPID id, REFIID iid, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                 EXCEPINFO* exception, UINT* badArgument);
    // Starts at 1: the creator already holds a reference and must give it up with Release.
    LONG references_ = 1;
};
