// A module that the loader refuses: it imports absent-import.dll, which the
// build puts out of the loader's reach.
extern "C" __declspec(dllimport) int AbsentImportAnswer();

extern "C" __declspec(dllexport) int GetType() { return AbsentImportAnswer(); }
