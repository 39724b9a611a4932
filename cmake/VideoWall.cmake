# Small helpers that keep every folder's CMakeLists.txt to a few lines.

# Adds the folders that exist and hold a CMakeLists.txt, in the order given.
function(vw_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endif()
  endforeach()
endfunction()

# vw_library(<target> [DEPS <targets...>] [SOURCES <files...>] [FORBID <folders...>])
# A static library of every .cpp in the calling folder, windows included: each floor of the program
# is a library of its own that links only the floors below it, so a call that runs back up does not
# link. FORBID names the folders above the floor: a file of the folder that includes a header from
# one of them stops the configuration. Includes are rooted at the repository root.
function(vw_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;FORBID" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_FORBID)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(JOIN ARG_FORBID "|" above)
    # A floor inside a folder named above it (console/serial below console) may include its own.
    file(RELATIVE_PATH own ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(file IN LISTS sources headers)
      # Read again whenever the file changes, so a new include is caught at the next build.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
      file(STRINGS ${file} reaching REGEX "^#include \"(${above})/")
      list(FILTER reaching EXCLUDE REGEX "^#include \"${own}/")
      if(reaching)
        file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
        message(FATAL_ERROR "${name} reaches above its floor: ${reaching}")
      endif()
    endforeach()
  endif()
  list(APPEND sources ${ARG_SOURCES})
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# vw_test_fixture(<target> <source> [DEPS <targets...>])
# A fixture several test programs share, compiled once into a library they link (DEPS <target>)
# instead of into each of them; the test program of the fixture's own folder leaves it out too.
function(vw_test_fixture target source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY VW_TEST_FIXTURE_SOURCES ${source})
  add_library(${target} STATIC ${source})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} GTest::gtest)
endfunction()

# vw_test(<name> [THREADS] [DEPS <targets...>] [FOLDERS <folders...>] [PROPERTIES <name value...>])
# One test program per area: every .cpp in the calling folder, and in the FOLDERS under it, but the
# shared fixtures, linked with GoogleTest. THREADS marks a program whose tests meet threads of the
# program or its libraries: its tests carry the label "threads" and the target vw_thread_tests
# builds it, so CI can build and run those alone under the thread sanitizer.
function(vw_test name)
  cmake_parse_arguments(ARG "THREADS" "" "DEPS;PROPERTIES;FOLDERS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder IN LISTS ARG_FOLDERS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  get_property(fixtures GLOBAL PROPERTY VW_TEST_FIXTURE_SOURCES)
  if(sources AND fixtures)
    list(REMOVE_ITEM sources ${fixtures})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  # The tests' own code runs little and compiles faster less optimized (VW_TEST_CODE_FLAGS); the
  # code under test keeps the libraries' optimization.
  target_compile_options(${name} PRIVATE "$<$<CONFIG:Release,RelWithDebInfo>:${VW_TEST_CODE_FLAGS}>")
  if(NOT ${name} MATCHES "_main$")
    target_link_libraries(${name} PRIVATE vw_test_main)
  endif()
  set(properties PROPERTIES ${ARG_PROPERTIES})
  if(ARG_THREADS)
    add_dependencies(vw_thread_tests ${name})
    list(APPEND properties LABELS threads)
  endif()
  if(VW_TEST_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${VW_TEST_ENVIRONMENT}")
  endif()
  if(properties STREQUAL "PROPERTIES")
    set(properties)
  endif()
  # Test names are the program's own, without parameter values: those may print as raw bytes
  # that change from build to build, and a name must stay the same for -R and --rerun-failed.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    ${properties})
endfunction()

# vw_bench(<name> [DEPS <targets...>]): a Google Benchmark program of every .cpp in the folder.
function(vw_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
