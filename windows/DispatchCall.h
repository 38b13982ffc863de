#pragma once
// Late-bound calls through IDispatch, the way an automation client makes
// them. Every failure is raised as an AutomationFailure.

#include <oaidl.h>

#include <string>

#include "windows/AutomationValues.h"

// Calls method id of object with the positional arguments (in the order
// the method takes them) and puts its result into result.
void InvokeMethod(IDispatch& object, DISPID id, const VARIANTARG* arguments, UINT count,
                  VariantValue& result);

// The value coerced to an automation string, as 8-bit text in codePage;
// a null or empty string gives empty text.
std::string VariantToText(VariantValue& value, UINT codePage);
