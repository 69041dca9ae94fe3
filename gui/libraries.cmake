# The library's embedded resource image: the built-in style "Neon" (gui/styles/neon/: the style
# document and the drawing sources of its pictures) drawn and packed by tools/stylepack with the
# framework's own drawer and resource-library layout, compiled into the layer as a byte array. The
# style file itself and its pictures (PNG) are left in the build folder for people to open.
add_executable(brv_stylepack ${PROJECT_SOURCE_DIR}/tools/stylepack/YStylePackMain.cpp
               ${PROJECT_SOURCE_DIR}/tools/drawing/YPictureDrawing.cpp)
brv_target_defaults(brv_stylepack)
target_link_libraries(brv_stylepack PRIVATE brv_graphics brv_runtime)

set(BRV_NEON ${PROJECT_SOURCE_DIR}/gui/styles/neon)
set(BRV_NEON_GENERATED ${CMAKE_BINARY_DIR}/generated/gui/styles)
add_custom_command(
  OUTPUT ${BRV_NEON_GENERATED}/YBuiltInResources.cpp ${BRV_NEON_GENERATED}/Neon.ystyle
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BRV_NEON_GENERATED}/neon
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:brv_stylepack> ${BRV_NEON}/Neon.xml ${BRV_NEON}/drawings.xml
          ${BRV_NEON_GENERATED}/YBuiltInResources.cpp ${BRV_NEON_GENERATED}/Neon.ystyle ${BRV_NEON_GENERATED}/neon
  DEPENDS brv_stylepack ${BRV_NEON}/Neon.xml ${BRV_NEON}/drawings.xml
  COMMENT "Drawing and packing the built-in style"
  VERBATIM)
target_sources(brv_gui PRIVATE ${BRV_NEON_GENERATED}/YBuiltInResources.cpp)
