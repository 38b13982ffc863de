#pragma once
// The DLL's own state: its module handle and how many objects and server
// locks keep it loaded.

#include <windows.h>

// {DE17F3E5-7D2C-4ED7-B1EF-B5DB71057652}: the stand-in's class id.
extern const CLSID kStandInClassId;
extern HMODULE g_standInModule;

void AddServerReference();
void ReleaseServerReference();
