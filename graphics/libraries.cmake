# Images decode through the system's libpng.
find_package(PNG REQUIRED)
target_link_libraries(brv_graphics PUBLIC PNG::PNG)
