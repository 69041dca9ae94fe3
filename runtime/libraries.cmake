# The compressed streams use the system's zlib and bzip2.
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
target_link_libraries(brv_runtime PUBLIC ZLIB::ZLIB BZip2::BZip2)
