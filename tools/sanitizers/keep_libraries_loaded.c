/* Sanitizer builds only: libraries stay loaded until the process ends, so that the leak
 * report at exit can still name the system libraries (GL drivers, D-Bus) that SDL and
 * Mesa open and close at run time, and lsan.supp can match them by name. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
