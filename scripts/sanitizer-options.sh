# The sanitizers' settings for running a sanitizer build's tests or soak; sourced by the scripts.
# Usage: sanitizer_options address|thread   (exports the settings for that build; anything else: none)
sanitizer_options() {
  # LP_NUM_THREADS=0: Mesa's software renderer draws on the calling thread. Its own threads, uninstrumented,
  # cost the runtimes' interceptors about a sixth of the window tests' processor time.
  case "$1" in
    address)
      export LP_NUM_THREADS=0
      # intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that happens to start 16 bytes
      # into a page for an old glibc's block with a header, reads two words before it, and the leak
      # check's thread-stopping tracer then dies now and then with "Tracer caught signal 11".
      export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0
      export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp
      export UBSAN_OPTIONS=print_stacktrace=1
      ;;
    thread)
      export LP_NUM_THREADS=0
      # Debian's Qt, X11 and Mesa are not built with ThreadSanitizer: only the program's own code is judged.
      # One window test starts a window manager: the toolkit forks and at once runs it.
      export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 die_after_fork=0"
      ;;
  esac
}
