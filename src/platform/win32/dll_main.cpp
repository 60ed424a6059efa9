// dll_main.cpp - the entry point of ocrutil.dll.
//
// Loading the library does no work of its own: the bank table, the pools
// and the tables come into being only when the engine calls their set-up
// functions.  At process attach the entry point only turns off the
// per-thread attach and detach notifications, which the library has no use
// for, and reports success.

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH)
    DisableThreadLibraryCalls(instance);
  return TRUE;
}
