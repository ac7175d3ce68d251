// The address sanitizer's settings that every test program carries, so that
// a test run alone behaves as it does under the test script.
//
// The runtime of gcc 12 watches __tls_get_addr to learn where each thread's
// dynamic TLS blocks lie (the thread-local variables of a library loaded at
// run time, such as Qt's GStreamer plug-in). It tells such a block by the
// header that glibc 2.19 put in front of it: a block that begins 16 bytes
// into a page is taken for one, and the allocator's own chunk header before
// it is read as the block's start and size. At exit the leak checker's
// tracer scans that made-up range and dies ("Tracer caught signal 11 ...
// LeakSanitizer has encountered a fatal error") after every test passed.
// Without the watch no such range is made. The blocks still count as roots
// of the leak check: the checker takes every allocation the dynamic loader
// made for one, and that is where these blocks come from.
#if defined(__SANITIZE_ADDRESS__)
#define MENULOOM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MENULOOM_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef MENULOOM_ADDRESS_SANITIZER
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
