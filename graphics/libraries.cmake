# Images decode through the system's libpng.
find_package(PNG REQUIRED)
target_link_libraries(brv_graphics PUBLIC PNG::PNG)
# Fonts load and render through the system's FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(brv_graphics PUBLIC Freetype::Freetype)
# JPEG images and the colour part of YIMG images decode through the system's libjpeg-turbo.
find_package(JPEG REQUIRED)
target_link_libraries(brv_graphics PUBLIC JPEG::JPEG)
