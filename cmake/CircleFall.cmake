# Shared build settings: warnings, sanitizers and the helpers every folder uses.

set(CF_DATA_DIR "${CMAKE_SOURCE_DIR}/data")

add_library(cf_options INTERFACE)
target_compile_options(cf_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(cf_options INTERFACE CF_SOURCE_DATA_DIR="${CF_DATA_DIR}")
if(CF_DEVELOPMENT_BUILD)
  target_compile_definitions(cf_options INTERFACE CF_DEVELOPMENT_BUILD=1)
endif()
# Every test program links the whole game with its debug information; compressed, a build of
# both presets takes a third of the disk and stack traces still name files and lines.
add_link_options(-Wl,--compress-debug-sections=zlib)
# A sanitizer link of a test program takes a few gigabytes; as many links as cores run the
# machine out of memory, so links share a pool sized by memory, one per 4 GB.
cmake_host_system_information(RESULT cf_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR cf_links "${cf_memory_mb} / 4096")
if(cf_links LESS 1)
  set(cf_links 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS cf_link=${cf_links})
set(CMAKE_JOB_POOL_LINK cf_link)
if(CF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
function(cf_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# cf_library(name SOURCES ... LIBS ...): a static library with the project's settings.
function(cf_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE cf_options)
endfunction()

# cf_test(name SOURCES ... LIBS ...): a GoogleTest executable whose cases ctest runs one by one.
function(cf_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} cf_test_support GTest::gtest GTest::gmock GTest::gtest_main cf_options)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CF_DATA_DIR=${CF_DATA_DIR}")
endfunction()

# cf_bench(name SOURCES ... LIBS ...): a Google Benchmark executable.
function(cf_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark cf_options)
endfunction()
