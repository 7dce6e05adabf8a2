# Shared helpers for the area CMakeLists files.

# quor_glob(<var> <dir>...): every .cpp/.c below the given directories.
function(quor_glob var)
  set(all)
  foreach(d IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# Shared libraries bind their own symbols first so that two deliverables
# exporting the same converter names each call their own.
function(quor_deliverable target)
  set_target_properties(${target} PROPERTIES PREFIX "lib")
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
endfunction()

# quor_gtest(<name> SOURCES ... LIBS ...): one test executable, discovered by CTest.
function(quor_gtest name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT Q_SOURCES)
    return()
  endif()
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  # Test discovery flattens list-valued test properties, so the variables
  # are set by running each test (and its listing) through `cmake -E env`.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;QUOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QUOR_LIB_DIR=${CMAKE_BINARY_DIR}/lib;QUOR_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
