# The libraries hosts load: the VST2 library Brenvatica.so, the VST3 bundle
# Brenvatica.vst3/Contents/x86_64-linux/Brenvatica.so and the AAX bundle
# Brenvatica.aaxplugin/Contents/x86_64-linux/Brenvatica.so. Each exports only its entry points (a
# version script hides everything else), so two plug-ins built on this framework never share a
# symbol inside one host. The test hosts load test libraries built the same way around a plug-in
# of the tests. Their relative relocations are packed (DT_RELR, glibc 2.36 and later): the loader
# reads a 3 kB table instead of 417 kB of relocation records, which stayed resident in every host.

# The fuzz build instruments every object for libFuzzer, whose runtime only the fuzz programs
# link: it has no use for the host libraries and could not link them.
if(NOT TARGET brv_hosts OR BRV_FUZZ)
  return()
endif()

set(BRV_VST2_ENTRY ${PROJECT_SOURCE_DIR}/hosts/exports/YVST2Exports.cpp)
set(BRV_VST3_ENTRY ${PROJECT_SOURCE_DIR}/hosts/exports/YVST3Exports.cpp)
set(BRV_AAX_ENTRY ${PROJECT_SOURCE_DIR}/hosts/exports/YAAXExports.cpp)

# The code a host runs when it loads, sets up and plays the plug-in goes first in .text, side by
# side: the kernel maps code in windows of several pages around each touched page, so those
# functions, scattered over megabytes, kept 3.3 MB of code resident; together they keep about their
# own size. The list, cmake/host-code-order.ld, is written by scripts/make-code-order.py from a
# profile of brenvatica-memory and the link map each host library leaves in maps/; a function it
# does not name stays where it was. It is included at the head of .text in the linker's own
# default script for these options, taken from the linker at configure time.
set(BRV_HOST_CODE_ORDER ${PROJECT_SOURCE_DIR}/cmake/host-code-order.ld)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/maps)
set(BRV_HOST_LINK_OPTIONS -Wl,--no-undefined -Wl,--gc-sections -Wl,-z,pack-relative-relocs)
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -shared -fPIC -Wl,--verbose ${BRV_HOST_LINK_OPTIONS} -x c++ /dev/null
          -o ${CMAKE_BINARY_DIR}/maps/empty.so
  OUTPUT_VARIABLE brv_linker_output ERROR_QUIET RESULT_VARIABLE brv_linker_result)
set(brv_rule "    *(.text.unlikely .text.*_unlikely .text.unlikely.*)")
string(REGEX MATCH "\n=+\n(.*)\n=+\n" brv_default_script "${brv_linker_output}")
string(FIND "${brv_default_script}" "${brv_rule}" brv_rule_at)
if(brv_linker_result EQUAL 0 AND brv_rule_at GREATER 0)
  string(REPLACE "${brv_rule}" "    INCLUDE ${BRV_HOST_CODE_ORDER}\n${brv_rule}" brv_script "${CMAKE_MATCH_1}")
  file(WRITE ${CMAKE_BINARY_DIR}/maps/host-libraries.ld "${brv_script}\n")
  list(APPEND BRV_HOST_LINK_OPTIONS -Wl,-T,${CMAKE_BINARY_DIR}/maps/host-libraries.ld)
else()
  message(STATUS "Host libraries: the linker's default script was not found; their code keeps the link order")
endif()

# brv_host_library(<target> <vst2|vst3|aax> <output folder> [extra sources...])
function(brv_host_library target kind folder)
  if(kind STREQUAL "vst2")
    set(entry ${BRV_VST2_ENTRY})
  elseif(kind STREQUAL "aax")
    set(entry ${BRV_AAX_ENTRY})
  else()
    set(entry ${BRV_VST3_ENTRY})
  endif()
  add_library(${target} SHARED ${ARGN} ${entry})
  brv_target_defaults(${target})
  target_link_libraries(${target} PRIVATE brv_hosts)
  target_link_options(${target} PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/${kind}-exports.map
    ${BRV_HOST_LINK_OPTIONS} -Wl,-Map=${CMAKE_BINARY_DIR}/maps/${target}.map)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME Brenvatica
    LIBRARY_OUTPUT_DIRECTORY ${folder}
    LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/${kind}-exports.map;${BRV_HOST_CODE_ORDER}")
endfunction()

brv_host_library(brv_vst2_library vst2 ${CMAKE_BINARY_DIR}/vst2)
brv_host_library(brv_vst3_library vst3 ${CMAKE_BINARY_DIR}/vst3/Brenvatica.vst3/Contents/x86_64-linux)
brv_host_library(brv_aax_library aax ${CMAKE_BINARY_DIR}/aax/Brenvatica.aaxplugin/Contents/x86_64-linux)

if(BRV_BUILD_TESTS AND TARGET brv_hosts_tests)
  file(GLOB BRV_HOST_TEST_PLUGIN CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/hosts/library/*.cpp)
  brv_host_library(brv_vst2_test_library vst2 ${CMAKE_BINARY_DIR}/tests/hosts/vst2 ${BRV_HOST_TEST_PLUGIN})
  brv_host_library(brv_vst3_test_library vst3 ${CMAKE_BINARY_DIR}/tests/hosts/vst3/Brenvatica.vst3/Contents/x86_64-linux
                   ${BRV_HOST_TEST_PLUGIN})
  brv_host_library(brv_aax_test_library aax ${CMAKE_BINARY_DIR}/tests/hosts/aax/Brenvatica.aaxplugin/Contents/x86_64-linux
                   ${BRV_HOST_TEST_PLUGIN})
  add_dependencies(brv_hosts_tests brv_vst2_library brv_vst3_library brv_aax_library brv_vst2_test_library
                   brv_vst3_test_library brv_aax_test_library)
  target_compile_definitions(brv_hosts_tests PRIVATE
    BRV_VST2_LIBRARY="$<TARGET_FILE:brv_vst2_library>"
    BRV_VST3_LIBRARY="$<TARGET_FILE:brv_vst3_library>"
    BRV_VST2_TEST_LIBRARY="$<TARGET_FILE:brv_vst2_test_library>"
    BRV_VST3_TEST_LIBRARY="$<TARGET_FILE:brv_vst3_test_library>"
    BRV_AAX_LIBRARY="$<TARGET_FILE:brv_aax_library>"
    BRV_AAX_TEST_LIBRARY="$<TARGET_FILE:brv_aax_test_library>")
  target_link_libraries(brv_hosts_tests PRIVATE dl)
endif()
