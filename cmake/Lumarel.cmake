# lumarel_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, run headless as one CTest entry of the same name, so that
# `ctest -R <name>` selects a program and `--gtest_filter` a case within it.
function(lumarel_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # A program that links the platform's services takes the main that owns them.
  set(main lumarel_test_main)
  if(platform_fakes IN_LIST T_LIBS OR platform_core IN_LIST T_LIBS)
    set(main lumarel_test_main_platform)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock ${main})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# With the sanitizers, every program carries its options as compiled-in defaults: the leak check
# at exit, and the leak suppressions of tests/lsan.supp (not listed at exit). So the programs and
# the tests run the same way whether started by CTest or by hand, and the caller's ASAN_OPTIONS
# and LSAN_OPTIONS, which the test environment leaves alone, add to them or override them.
# Freed memory waits in AddressSanitizer's quarantine before it is handed out again, so that a
# use after free finds it still poisoned. It holds 16 MB per process, what AddressSanitizer
# itself keeps on small-memory systems, against its 256 elsewhere: a freed block is still caught
# until 16 MB more have been freed after it, far more than a test frees between deleting an
# object and a late use of it. With 256, a test program grew to about 500 MB, and faulting in
# fresh pages took a fifth of the suite's time. ASAN_OPTIONS=quarantine_size_mb=256 restores it.
if(LUMAREL_SANITIZE)
  file(READ ${PROJECT_SOURCE_DIR}/tests/lsan.supp LUMAREL_LSAN_SUPPRESSIONS)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/sanitizer_defaults.cpp CONTENT [==[
// Generated when the build is configured: the sanitizers' defaults, the leak suppressions from tests/lsan.supp.
extern "C" const char* __lsan_default_suppressions() {
  return R"lsan(@LUMAREL_LSAN_SUPPRESSIONS@)lsan";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __asan_default_options() { return "detect_leaks=1:quarantine_size_mb=16"; }
]==] @ONLY)
  add_library(lumarel_sanitizer_defaults STATIC ${PROJECT_BINARY_DIR}/generated/sanitizer_defaults.cpp)
  # Nothing calls these functions by name: the linker is told to take them.
  add_link_options(-Wl,--undefined=__lsan_default_suppressions -Wl,--undefined=__lsan_default_options
                   -Wl,--undefined=__asan_default_options)
  link_libraries(lumarel_sanitizer_defaults)
endif()
