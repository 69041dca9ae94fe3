# Images decode through the system's libpng.
find_package(PNG REQUIRED)
target_link_libraries(brv_graphics PUBLIC PNG::PNG)
# Fonts load and render through the system's FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(brv_graphics PUBLIC Freetype::Freetype)
