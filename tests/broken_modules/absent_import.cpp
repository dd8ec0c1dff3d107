// A DLL that is never beside the module that imports it.
extern "C" __declspec(dllexport) int AbsentImportAnswer() { return 1; }
