# Sourced by the sanitizer and fuzzing scripts: how AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer report and stop.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
# Mesa unloads its software GL driver when the last display closes, orphaning the driver's own caches,
# which LeakSanitizer then reports as leaks without a stack. Keeping the driver loaded for the whole process
# leaves those allocations reachable, so no suppression is needed for them.
mesa_driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
if [ -e "$mesa_driver" ]; then
  export LD_PRELOAD="$mesa_driver${LD_PRELOAD:+ $LD_PRELOAD}"
fi
