# Build conventions shared by every folder: warnings, sanitizers, the staged install tree,
# and helpers for deliverables and tests.

set(QZ_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(QZ_STAGE_BIN ${QZ_STAGE_DIR}/bin)
set(QZ_STAGE_LIB ${QZ_STAGE_DIR}/lib)
set(QZ_STAGE_SHARE ${QZ_STAGE_DIR}/share)
set(QZ_STAGE_TESTS ${QZ_STAGE_DIR}/tests)
file(MAKE_DIRECTORY ${QZ_STAGE_BIN} ${QZ_STAGE_LIB} ${QZ_STAGE_SHARE} ${QZ_STAGE_TESTS})

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${QZ_STAGE_BIN})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${QZ_STAGE_LIB})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/archive)

# Programs find their libraries beside them in ../lib; libraries find each other in their own folder.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_SKIP_BUILD_RPATH OFF)
set(CMAKE_BUILD_RPATH "\$ORIGIN/../lib;\$ORIGIN")

add_library(qz_warnings INTERFACE)
target_compile_options(qz_warnings INTERFACE -Wall -Wextra)

if(QZ_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer, for the tests of code that several threads share (Qt itself is not instrumented).
option(QZ_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(QZ_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# qz_library(NAME [SHARED|STATIC|MODULE|OBJECT] SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
# A deliverable shared library or plug-in (symbols hidden unless marked QZ_EXPORT), an internal static
# library of our own code, or a part (OBJECT) of a deliverable that exports all its classes.
function(qz_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC;MODULE;OBJECT" "" "SOURCES;LIBS;PUBLIC_LIBS;INCLUDES" ${ARGN})
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  elseif(ARG_MODULE)
    set(kind MODULE)
  elseif(ARG_OBJECT)
    set(kind OBJECT)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qz_warnings ${ARG_LIBS} PUBLIC ${ARG_PUBLIC_LIBS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${ARG_INCLUDES})
  if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()

# qz_test(NAME LABEL SOURCES ... [LIBS ...] [ENVIRONMENT ...] [WRAPPER xvfb|xvfb-openbox|dbus|xvfb-dbus]
#         [TIMEOUT s] [MEDIA_FIXTURES] [RESOURCE_LOCK name])
# One GoogleTest executable; every test case becomes a CTest test with the given label.
# MEDIA_FIXTURES: the tests read the generated media files (QZ_FIXTURE_DIR).
# RESOURCE_LOCK: no two test cases that hold the named lock run at the same time.
function(qz_test name)
  cmake_parse_arguments(ARG "MEDIA_FIXTURES" "LABEL;WRAPPER;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qz_warnings qz_test_support ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QZ_STAGE_TESTS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  include(GoogleTest)
  set(wrapper "")
  if(ARG_WRAPPER STREQUAL "xvfb")
    set(wrapper ${CMAKE_SOURCE_DIR}/tools/with-display)
  elseif(ARG_WRAPPER STREQUAL "dbus")
    set(wrapper dbus-run-session --)
  elseif(ARG_WRAPPER STREQUAL "xvfb-openbox")
    # The display of its own, managed by a window manager as a desktop is.
    set(wrapper env QZ_WINDOW_MANAGER=openbox ${CMAKE_SOURCE_DIR}/tools/with-display)
  elseif(ARG_WRAPPER STREQUAL "xvfb-dbus")
    set(wrapper dbus-run-session -- ${CMAKE_SOURCE_DIR}/tools/with-display)
  endif()
  set(fixture_props "")
  if(ARG_MEDIA_FIXTURES)
    set(fixture_props FIXTURES_REQUIRED media)
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND fixture_props RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  set(env QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
  if(QZ_SANITIZE)
    list(APPEND ARG_ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:fast_unwind_on_malloc=0")
    list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:fast_unwind_on_malloc=0")
  endif()
  if(QZ_SANITIZE_THREAD)
    list(APPEND ARG_ENVIRONMENT "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/tsan.supp")
    list(APPEND env "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/tsan.supp")
  endif()
  if(ARG_WRAPPER MATCHES "xvfb")
    set(env ${ARG_ENVIRONMENT})
  endif()
  # Discovery and every test case run with the environment, inside the wrapper. (A list-valued
  # ENVIRONMENT property does not survive test discovery: its variables would become property names.)
  # Discovery reads the launcher when it is declared, so it is set first.
  set(launcher ${wrapper})
  if(env)
    set(launcher env ${env} ${wrapper})
  endif()
  if(launcher)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${launcher})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${ARG_LABEL}."
    PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT} ${fixture_props})
endfunction()

# The sanitizers' run-time options of this build, as NAME=VALUE items for a test's environment.
function(qz_sanitizer_environment out)
  set(env "")
  if(QZ_SANITIZE)
    list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:fast_unwind_on_malloc=0")
  endif()
  if(QZ_SANITIZE_THREAD)
    list(APPEND env "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/tsan.supp")
  endif()
  if(QZ_FUZZ)
    list(APPEND env "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endif()
  set(${out} ${env} PARENT_SCOPE)
endfunction()

# qz_fuzz_target(NAME SOURCES ... [LIBS ...] [DEFINITIONS ...] [MEDIA_FIXTURES])
# A fuzz target named fuzz_<what>: SOURCES define LLVMFuzzerTestOneInput. Its kept inputs, the seeds
# and every input that ever crashed it, live in fuzz/corpus/NAME/; MEDIA_FIXTURES adds the generated
# media files (tools/make-fixtures). Every build with tests links the target into a replay driver that
# runs each input once, as the CTest test fuzz.<what>, so the target keeps building and a mended fault
# stays mended. A QZ_FUZZ build (clang) also makes the fuzzer build/fuzz/NAME, and its tests run the
# fuzzer for 20 seconds from those inputs (fuzz.<what>.run; what it finds lands in build/fuzz/).
function(qz_fuzz_target name)
  cmake_parse_arguments(ARG "MEDIA_FIXTURES" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  string(REGEX REPLACE "^fuzz_" "" what ${name})
  set(kept ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(inputs ${kept})
  set(props LABELS fuzz TIMEOUT 120)
  if(ARG_MEDIA_FIXTURES)
    list(APPEND inputs ${CMAKE_BINARY_DIR}/fixtures)
    list(APPEND props FIXTURES_REQUIRED media)
  endif()
  qz_sanitizer_environment(env)
  list(APPEND env QT_QPA_PLATFORM=offscreen)
  set(targets "")
  if(QZ_BUILD_TESTS)
    add_executable(${name}_replay ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/support/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE qz_warnings ${ARG_LIBS})
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QZ_STAGE_TESTS})
    add_test(NAME fuzz.${what} COMMAND ${name}_replay ${inputs})
    set_tests_properties(fuzz.${what} PROPERTIES ${props} ENVIRONMENT "${env}")
    list(APPEND targets ${name}_replay)
  endif()
  if(QZ_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    list(APPEND targets ${name})
    if(QZ_BUILD_TESTS)
      set(scratch ${CMAKE_BINARY_DIR}/fuzz/corpus/${name})
      file(MAKE_DIRECTORY ${scratch})
      if(NOT EXISTS ${kept})
        list(REMOVE_ITEM inputs ${kept})  # the fuzzer refuses a corpus folder that does not exist
      endif()
      add_test(NAME fuzz.${what}.run
        COMMAND ${name} -max_total_time=20 -timeout=2 -rss_limit_mb=2048 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/
                ${scratch} ${inputs})
      set_tests_properties(fuzz.${what}.run PROPERTIES ${props} ENVIRONMENT "${env}")
    endif()
  endif()
  foreach(target IN LISTS targets)
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  endforeach()
endfunction()
