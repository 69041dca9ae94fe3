# One static library per top-level folder ("layer"). Sources are collected from the
# folder, so adding a file needs no build edit; tests and benchmarks mirror the tree.

set(BRV_WARNINGS -Wall -Wextra)
# Same results on every machine: baseline x86-64 (SSE2), no contraction into FMA.
set(BRV_FP_FLAGS -ffp-contract=off)
set(BRV_AVX2_FLAGS -mavx2 -mfma -mbmi2)
set(BRV_AVX512_FLAGS -mavx512f -mavx512dq -mavx512bw -mavx512vl -mavx2 -mfma -mbmi2)

if(BRV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# The sanitizer trees keep line tables only: enough for every report's stack, at half the size
# of full debug information (a full ASan tree no longer fits a small CI disk).
if(BRV_SANITIZE OR BRV_TSAN)
  add_compile_options(-g1)
endif()
if(BRV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BRV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(BRV_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(BRV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

set(BRV_LAYERS "")

# Every test program links the test support (tests/support/): the counting allocator and the
# counting lock calls that the audio-thread tests use wrap the C heap calls and the system's
# blocking lock calls at link time.
file(GLOB BRV_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
# The test programs of the kernels and the layers above also take the run's kernel level cap
# (BRV_KERNEL_LEVEL_CAP, tests/support/kernels/).
file(GLOB BRV_KERNEL_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/kernels/*.cpp)
set(BRV_TEST_HEAP_WRAP
    -Wl,--wrap=malloc -Wl,--wrap=calloc -Wl,--wrap=realloc -Wl,--wrap=free
    -Wl,--wrap=aligned_alloc -Wl,--wrap=posix_memalign
    -Wl,--wrap=pthread_mutex_lock -Wl,--wrap=pthread_mutex_timedlock -Wl,--wrap=pthread_mutex_clocklock
    -Wl,--wrap=pthread_rwlock_rdlock -Wl,--wrap=pthread_rwlock_wrlock
    -Wl,--wrap=pthread_rwlock_timedrdlock -Wl,--wrap=pthread_rwlock_timedwrlock
    -Wl,--wrap=pthread_rwlock_clockrdlock -Wl,--wrap=pthread_rwlock_clockwrlock)

function(brv_target_defaults target)
  target_compile_options(${target} PRIVATE ${BRV_WARNINGS} ${BRV_FP_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Instruction-set forms are told by their file suffix and get their flags here only.
function(brv_kernel_form_flags)
  foreach(src IN LISTS ARGN)
    if(src MATCHES "_avx512\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "${BRV_AVX512_FLAGS}")
    elseif(src MATCHES "_avx2\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "${BRV_AVX2_FLAGS}")
    endif()
  endforeach()
endfunction()

# brv_layer(<folder> [DEPS <lower layers>...] [LIBS <external libraries>...])
function(brv_layer name)
  cmake_parse_arguments(L "" "" "DEPS;LIBS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/${name})
  if(NOT EXISTS ${dir})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  # <layer>/exports/ holds the exported entry points of shared libraries, compiled into those only.
  list(FILTER sources EXCLUDE REGEX "/${name}/exports/")
  if(NOT sources)
    return()
  endif()
  brv_kernel_form_flags(${sources})
  add_library(brv_${name} STATIC ${sources})
  brv_target_defaults(brv_${name})
  foreach(dep IN LISTS L_DEPS)
    if(TARGET brv_${dep})
      target_link_libraries(brv_${name} PUBLIC brv_${dep})
    endif()
  endforeach()
  if(EXISTS ${dir}/libraries.cmake)
    # A layer's external libraries (zlib, bzip2, ...) are declared next to its code.
    include(${dir}/libraries.cmake)
  endif()
  if(L_LIBS)
    target_link_libraries(brv_${name} PUBLIC ${L_LIBS})
  endif()
  set(BRV_LAYERS ${BRV_LAYERS} ${name} PARENT_SCOPE)

  if(BRV_BUILD_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/tests/${name})
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
    # tests/<layer>/modules/<name>.cpp are libraries of the layer's code that the tests load at run
    # time, as a host loads the plug-in: libbrv_<layer>_<name>.so in the build folder.
    set(modules ${tests})
    list(FILTER modules INCLUDE REGEX "/modules/[^/]+\\.cpp$")
    list(FILTER tests EXCLUDE REGEX "/modules/[^/]+\\.cpp$")
    # tests/<layer>/library/ holds the sources of the libraries that cmake/BrvHostLibraries.cmake
    # builds for the tests, not of the test program.
    list(FILTER tests EXCLUDE REGEX "/tests/${name}/library/")
    # tests/hosts/x11/ is the X11 test host, a program of its own (cmake/BrvX11Tests.cmake).
    list(FILTER tests EXCLUDE REGEX "/tests/${name}/x11/")
    # tests/hosts/pictures/ is the editor's pictures, a program of its own (cmake/BrvPictureTests.cmake).
    list(FILTER tests EXCLUDE REGEX "/tests/${name}/pictures/")
    # tests/hosts/stress/ is the stress host, a program of its own (cmake/BrvStressTests.cmake).
    list(FILTER tests EXCLUDE REGEX "/tests/${name}/stress/")
    if(tests)
      set(support ${BRV_TEST_SUPPORT_SOURCES})
      set(kernelSupport "")
      if(name STREQUAL "kernels" OR "kernels" IN_LIST L_DEPS)
        set(kernelSupport ${BRV_KERNEL_TEST_SUPPORT_SOURCES})
        list(APPEND support ${kernelSupport})
      endif()
      add_executable(brv_${name}_tests ${tests} ${support})
      brv_target_defaults(brv_${name}_tests)
      target_link_options(brv_${name}_tests PRIVATE ${BRV_TEST_HEAP_WRAP})
      target_compile_definitions(brv_${name}_tests PRIVATE BRV_TEST_MODULE_DIR="${CMAKE_BINARY_DIR}")
      # A loaded library holds its own kernel table, which takes the run's level cap as the test
      # program's does: the same cap gives both the same bits.
      foreach(module IN LISTS modules)
        get_filename_component(stem ${module} NAME_WE)
        add_library(brv_${name}_${stem} MODULE ${module} ${kernelSupport})
        brv_target_defaults(brv_${name}_${stem})
        target_link_libraries(brv_${name}_${stem} PRIVATE brv_${name})
        set_target_properties(brv_${name}_${stem} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
        add_dependencies(brv_${name}_tests brv_${name}_${stem})
      endforeach()
      target_link_libraries(brv_${name}_tests PRIVATE brv_${name} GTest::gtest GTest::gmock GTest::gtest_main)
      gtest_discover_tests(brv_${name}_tests
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${name})
    endif()
  endif()

  if(BRV_BUILD_BENCH AND EXISTS ${PROJECT_SOURCE_DIR}/bench/${name})
    file(GLOB_RECURSE benches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${name}/*.cpp)
    if(benches)
      add_executable(brv_${name}_bench ${benches})
      brv_target_defaults(brv_${name}_bench)
      target_link_libraries(brv_${name}_bench PRIVATE brv_${name} benchmark::benchmark benchmark::benchmark_main)
    endif()
  endif()
endfunction()
