# The product's embedded documents: the text XML in modules/product/data/ becomes zlib-compressed
# YBX through the framework's own writer (tools/ybxpack), compiled into the layer as byte arrays.
add_executable(brv_ybxpack ${PROJECT_SOURCE_DIR}/tools/ybxpack/YBXPackMain.cpp)
brv_target_defaults(brv_ybxpack)
target_link_libraries(brv_ybxpack PRIVATE brv_runtime)

set(BRV_PRODUCT_DATA ${PROJECT_SOURCE_DIR}/modules/product/data)
set(BRV_PRODUCT_GENERATED ${CMAKE_BINARY_DIR}/generated/modules/product)
set(BRV_PRODUCT_DOCUMENT_HEADER modules/product/YProductDocuments.h)

# brv_product_document(<xml file> <generated source> <function> [--typed])
function(brv_product_document xml output function)
  add_custom_command(
    OUTPUT ${BRV_PRODUCT_GENERATED}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRV_PRODUCT_GENERATED}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:brv_ybxpack> ${BRV_PRODUCT_DATA}/${xml} ${BRV_PRODUCT_GENERATED}/${output} ${function}
            ${ARGN} --include ${BRV_PRODUCT_DOCUMENT_HEADER}
    DEPENDS brv_ybxpack ${BRV_PRODUCT_DATA}/${xml}
    COMMENT "Packing the embedded document ${xml}"
    VERBATIM)
  target_sources(brv_modules PRIVATE ${BRV_PRODUCT_GENERATED}/${output})
endfunction()

brv_product_document(description.xml YProductDescriptionDocument.cpp YProductDocuments::Description)
brv_product_document(module-chain.xml YProductModuleChainDocument.cpp YProductDocuments::ModuleChain --typed)

# The product's images: drawn from their drawing sources (product/data/images.xml) with the
# project's own drawer by tools/imagepack, stored as YIMG and compiled into the layer as byte
# arrays; the pictures are also left as PNG in the build folder for people to look at.
add_executable(brv_imagepack ${PROJECT_SOURCE_DIR}/tools/imagepack/YImagePackMain.cpp
               ${PROJECT_SOURCE_DIR}/tools/drawing/YPictureDrawing.cpp)
brv_target_defaults(brv_imagepack)
target_link_libraries(brv_imagepack PRIVATE brv_graphics brv_runtime)
add_custom_command(
  OUTPUT ${BRV_PRODUCT_GENERATED}/YProductImageData.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BRV_PRODUCT_GENERATED}/images
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:brv_imagepack> ${BRV_PRODUCT_DATA}/images.xml ${BRV_PRODUCT_GENERATED}/YProductImageData.cpp
          --include modules/product/YProductImages.h --png ${BRV_PRODUCT_GENERATED}/images
  DEPENDS brv_imagepack ${BRV_PRODUCT_DATA}/images.xml
  COMMENT "Drawing the product's images"
  VERBATIM)
target_sources(brv_modules PRIVATE ${BRV_PRODUCT_GENERATED}/YProductImageData.cpp)
