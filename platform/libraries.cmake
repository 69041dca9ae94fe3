# The vector primitives are written as plain loops for the compiler to vectorise, which it does
# fully only at -O3.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/primitives/YVec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives/YRealFFT.cpp
  TARGET_DIRECTORY brv_platform
  PROPERTIES COMPILE_OPTIONS "-O3")
# The system's font folders come from its font configuration.
find_package(Fontconfig REQUIRED)
target_link_libraries(brv_platform PUBLIC Fontconfig::Fontconfig)
# Plug-in libraries open through the system loader.
target_link_libraries(brv_platform PUBLIC ${CMAKE_DL_LIBS})
# The editor's windows inside a host's X window (ui/): libX11's headers at build time, the library
# itself loaded when the first window is embedded (ui/YX11Library), so the plug-in maps it only
# where it shows its editor on a display.
find_package(X11 REQUIRED)
target_include_directories(brv_platform PRIVATE ${X11_INCLUDE_DIR})
