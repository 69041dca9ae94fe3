# The AVX-512 forms of the kernel table built a second time for the tests, on SIMDe's portable
# implementations of the AVX-512 intrinsics (Debian's libsimde-dev), so that the cross-form tests
# run them on processors without AVX-512 too. Built once as a library that every test program
# running the kernel harness links. The forms are compiled for AVX2 with FMA: SIMDe then computes
# each 512-bit operation as two native 256-bit ones, fused multiply-adds rounded once as on the
# real processor; the tests run the emulated column only where the processor has AVX2.
if(NOT BRV_BUILD_TESTS OR NOT TARGET brv_kernels)
  return()
endif()
find_path(BRV_SIMDE_INCLUDE_DIR simde/x86/avx512.h REQUIRED)
file(GLOB BRV_AVX512_FORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/kernels/avx512/*_avx512.cpp)
# Source properties belong to the folder, where the forms carry the AVX-512 flags of the library:
# the emulated build compiles small files of its own that include them.
set(emulated_sources "")
foreach(src IN LISTS BRV_AVX512_FORM_SOURCES)
  get_filename_component(stem ${src} NAME_WE)
  set(wrapper ${CMAKE_BINARY_DIR}/avx512_emulated/${stem}_emulated.cpp)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${src})
  file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${relative}\"\n")
  set_source_files_properties(${wrapper} PROPERTIES COMPILE_OPTIONS "${BRV_AVX2_FLAGS}")
  list(APPEND emulated_sources ${wrapper})
endforeach()
add_library(brv_kernels_avx512_emulated STATIC ${emulated_sources}
            ${PROJECT_SOURCE_DIR}/tests/kernels/library/YEmulatedAvx512Column.cpp)
brv_target_defaults(brv_kernels_avx512_emulated)
target_include_directories(brv_kernels_avx512_emulated SYSTEM PRIVATE ${BRV_SIMDE_INCLUDE_DIR})
# The forms' namespace is renamed, so that both builds of a form live in one test program.
target_compile_definitions(brv_kernels_avx512_emulated PRIVATE BRV_AVX512_EMULATED
                           YKernelsAvx512=YKernelsAvx512Emulated)
# SIMDe passes 512-bit vectors by value, on which GCC notes an ABI change of GCC 4.6.
target_compile_options(brv_kernels_avx512_emulated PRIVATE -Wno-psabi)
target_link_libraries(brv_kernels_avx512_emulated PUBLIC brv_kernels)
foreach(layer IN ITEMS kernels generators dsp)
  if(TARGET brv_${layer}_tests)
    target_link_libraries(brv_${layer}_tests PRIVATE brv_kernels_avx512_emulated)
  endif()
endforeach()
