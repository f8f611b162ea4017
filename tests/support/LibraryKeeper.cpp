// Under the sanitizers, a library that a test program loads stays loaded until the program ends.
// Mesa unloads its software GL driver when the X display closes; LeakSanitizer then no longer
// scans the driver's globals, reports what they pointed to as leaked, and names the stale
// addresses after no module, so no suppression can match them. Tests never need a library to go
// away, so closing one does nothing.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

// Referenced from the link line of every test program, so this file is always linked in.
extern "C" void zav_test_keep_libraries_loaded() {}
