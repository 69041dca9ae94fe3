# The stress host (tests/hosts/stress/): a program of its own that loads host libraries through
# their entry points and drives each from an audio thread, a host thread and a GUI thread at once
# (CTest label "stress"; it runs in the sanitizer trees, build/asan and build/tsan). Its libraries
# are the product's VST3 and VST2 libraries and a VST3 library of the tests' multiband plug-in,
# linked as the shipped ones are, with two differences: their heap and blocking lock calls are
# wrapped as the test programs' are, the wrappers resolved from the stress program when it loads
# them, so that its counters see the audio thread's calls inside a loaded library; and they export
# one more entry, BrvStressCommand (undo, redo and a control's edit, which a host reaches only
# through the editor's input).
if(NOT BRV_BUILD_TESTS OR NOT TARGET brv_hosts OR BRV_FUZZ)
  return()
endif()
set(brv_stress_dir ${PROJECT_SOURCE_DIR}/tests/hosts/stress)

# brv_stress_library(<target> <vst2|vst3> <output folder> <plug-in sources...>)
function(brv_stress_library target kind folder)
  if(kind STREQUAL "vst2")
    set(entry ${BRV_VST2_ENTRY})
  else()
    set(entry ${BRV_VST3_ENTRY})
  endif()
  add_library(${target} SHARED ${ARGN} ${brv_stress_dir}/library/YStressCommand.cpp ${entry})
  brv_target_defaults(${target})
  target_link_libraries(${target} PRIVATE brv_hosts)
  # The wrappers are the stress program's: left undefined here (-z undefs after the host
  # libraries' --no-undefined), found when the program loads the library.
  target_link_options(${target} PRIVATE -Wl,--version-script=${brv_stress_dir}/${kind}-stress-exports.map
    ${BRV_HOST_LINK_OPTIONS} -Wl,-z,undefs ${BRV_TEST_HEAP_WRAP})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME Brenvatica
    LIBRARY_OUTPUT_DIRECTORY ${folder}
    LINK_DEPENDS ${brv_stress_dir}/${kind}-stress-exports.map)
endfunction()

set(brv_stress_out ${CMAKE_BINARY_DIR}/tests/hosts/stress)
file(GLOB brv_stress_product CONFIGURE_DEPENDS ${brv_stress_dir}/library/product/*.cpp)
file(GLOB brv_stress_multiband CONFIGURE_DEPENDS ${brv_stress_dir}/library/multiband/*.cpp)
brv_stress_library(brv_vst3_stress_library vst3 ${brv_stress_out}/vst3/Brenvatica.vst3/Contents/x86_64-linux
                   ${brv_stress_product})
brv_stress_library(brv_vst2_stress_library vst2 ${brv_stress_out}/vst2 ${brv_stress_product})
brv_stress_library(brv_vst3_stress_multiband_library vst3
                   ${brv_stress_out}/multiband/Brenvatica.vst3/Contents/x86_64-linux ${brv_stress_multiband})

file(GLOB brv_stress_sources CONFIGURE_DEPENDS ${brv_stress_dir}/*.cpp)
add_executable(brv_stress_tests ${brv_stress_sources} ${BRV_TEST_SUPPORT_SOURCES})
brv_target_defaults(brv_stress_tests)
# The counting heap and lock calls, also for the libraries it loads: the wrappers and the
# counting operator new and delete are exported to them.
target_link_options(brv_stress_tests PRIVATE ${BRV_TEST_HEAP_WRAP}
  -Wl,--export-dynamic-symbol=__wrap_* -Wl,--export-dynamic-symbol=_Znw* -Wl,--export-dynamic-symbol=_Zna*
  -Wl,--export-dynamic-symbol=_Zdl* -Wl,--export-dynamic-symbol=_Zda*)
target_compile_definitions(brv_stress_tests PRIVATE
  BRV_VST3_STRESS_LIBRARY="$<TARGET_FILE:brv_vst3_stress_library>"
  BRV_VST2_STRESS_LIBRARY="$<TARGET_FILE:brv_vst2_stress_library>"
  BRV_VST3_STRESS_MULTIBAND_LIBRARY="$<TARGET_FILE:brv_vst3_stress_multiband_library>")
add_dependencies(brv_stress_tests brv_vst3_stress_library brv_vst2_stress_library brv_vst3_stress_multiband_library)
target_link_libraries(brv_stress_tests PRIVATE brv_tool_host brv_platform dl GTest::gtest GTest::gmock GTest::gtest_main)
gtest_discover_tests(brv_stress_tests
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS stress TIMEOUT 300)
