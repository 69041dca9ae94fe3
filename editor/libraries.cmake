# The built-in file icons: drawn from their drawing sources (files/data/file-icons.xml) by the image
# build step of the product's images (tools/imagepack, declared with the modules layer), stored as
# YIMG and compiled into the layer; the pictures are also left as PNG in the build folder.
set(BRV_FILE_ICONS ${PROJECT_SOURCE_DIR}/editor/files/data/file-icons.xml)
set(BRV_FILE_ICONS_GENERATED ${CMAKE_BINARY_DIR}/generated/editor/files)
add_custom_command(
  OUTPUT ${BRV_FILE_ICONS_GENERATED}/YFileIconImageData.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BRV_FILE_ICONS_GENERATED}/icons
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:brv_imagepack> ${BRV_FILE_ICONS} ${BRV_FILE_ICONS_GENERATED}/YFileIconImageData.cpp
          --include editor/files/YFileIconImages.h --class YFileIconImages --png ${BRV_FILE_ICONS_GENERATED}/icons
  DEPENDS brv_imagepack ${BRV_FILE_ICONS}
  COMMENT "Drawing the built-in file icons"
  VERBATIM)
target_sources(brv_editor PRIVATE ${BRV_FILE_ICONS_GENERATED}/YFileIconImageData.cpp)
